'use strict';
// Where corvalen-convert writes a picture's HTML, named as the converter
// names it, text for text (no normalising: its messages show these names).

// The picture's path with ".html" in place of its extension: the part from
// the last dot on, if that dot comes after the last slash.
function htmlPathFor(picture) {
  const dot = picture.lastIndexOf('.');
  return dot < 0 || dot < picture.lastIndexOf('/') ? `${picture}.html` : `${picture.slice(0, dot)}.html`;
}

// -o FILE as given, else the HTML path in DIR (joined as a path joins: one
// slash between), else beside the picture.
function targetFor(picture, { output, directory }) {
  if (output !== undefined) return output;
  const beside = htmlPathFor(picture);
  if (directory === undefined) return beside;
  const name = beside.slice(beside.lastIndexOf('/') + 1);
  return directory.endsWith('/') ? `${directory}${name}` : `${directory}/${name}`;
}

module.exports = { targetFor };
