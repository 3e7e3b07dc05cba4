'use strict';
// Where corvalen-convert writes a picture's HTML, named as the converter
// names it (the module's htmlNameFor), text for text: its messages show
// these names.

// -o FILE as given, else the HTML name in DIR (joined as a path joins: one
// slash between), else beside the picture; standard input's ("-") to
// standard output ("-").
function targetFor(module, picture, { output, directory }) {
  if (output !== undefined) return output;
  if (picture === '-') return '-';
  const beside = module.htmlNameFor(picture);
  if (directory === undefined) return beside;
  const name = beside.slice(beside.lastIndexOf('/') + 1);
  return directory.endsWith('/') ? `${directory}${name}` : `${directory}/${name}`;
}

module.exports = { targetFor };
