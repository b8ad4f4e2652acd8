// Expands one Emmet abbreviation for Korvex and prints the result, "|" at each field.
// Arguments: abbreviation, syntax ("html", "css" or "xsl"), profile ("html"), indentation (the
// blanks every line after the first starts with).
'use strict';

const path = require('path');
const emmet = require(path.join(__dirname, 'node_modules', 'emmet'));
const expand = emmet.default || emmet.expand;

const [abbreviation = '', syntax = 'html', , indentation = ''] = process.argv.slice(2);
const stylesheet = ['css', 'scss', 'sass', 'less', 'sss', 'stylus'].includes(syntax);
try {
    const text = expand(abbreviation, {
        syntax,
        type: stylesheet ? 'stylesheet' : 'markup',
        options: {
            'output.field': (index, placeholder) => '|' + (placeholder || ''),
            'output.baseIndent': indentation,
        },
    });
    process.stdout.write(text);
} catch (error) {
    process.stderr.write(String(error && error.message ? error.message : error) + '\n');
    process.exit(1);
}
