// Linked into every libFuzzer target (not into the corpus replay of the tests).
//
// fontconfig, which the editor's fonts start, keeps caches that LeakSanitizer cannot reach from
// the program's roots: reported at exit, they would count as a finding of every target that
// lays out text.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
