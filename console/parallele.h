#pragma once
// Work shared out over a few threads, for the passes over a large text.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// The threads a pass over a large text uses.
inline unsigned FilsDisponibles()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// Runs f(0) … f(fils - 1) at once; the first exception thrown is passed on after all ended.
template <typename F> void EnParallele(unsigned fils, F f)
{
    std::exception_ptr erreur;
    std::mutex garde;
    const auto tache = [&](unsigned k) {
        try {
            f(k);
        } catch (...) {
            const std::lock_guard verrou(garde);
            if (!erreur)
                erreur = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(fils);
    for (unsigned k = 1; k < fils; ++k)
        threads.emplace_back(tache, k);
    tache(0);
    for (std::thread &t : threads)
        t.join();
    if (erreur)
        std::rethrow_exception(erreur);
}

// Where part k of fils starts among n items.
inline int64_t Borne(int64_t n, unsigned k, unsigned fils)
{
    return n * int64_t(k) / int64_t(fils);
}
