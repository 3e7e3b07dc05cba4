'use strict';

// A picture that could not be converted: kind says what went wrong
// ('notValid', 'notAPicture', 'outOfResources', 'outOfMemory', 'tooLarge',
// 'cannotFit', 'readError', 'cannotOpen', 'cannotCreate', 'writeError'),
// message is the converter's text for it.
class CorvalenError extends Error {
  constructor(kind, message) {
    super(message);
    this.name = 'CorvalenError';
    this.kind = kind;
  }
}

module.exports = { CorvalenError };
