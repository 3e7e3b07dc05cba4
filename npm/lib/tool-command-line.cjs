'use strict';
// The command line of the package's corvalen-convert: the converter's common
// options, read by its rules and refused in its words.
const os = require('node:os');
const { parseArgs } = require('node:util');
const messages = require('./messages.cjs');
const { mailSettingsFor, settingsFor } = require('./options.cjs');
const { version } = require('../package.json');

const programName = 'corvalen-convert';
const mostJobs = 1024;

// How the converter's messages name the options: by their flags.
const converterNames = {
  scale: '--scale', alt: '--alt TEXT', background: '--background', maxBytes: '--max-bytes', maxPixels: '--max-pixels',
};

// The help text, with the kinds of picture the module reads.
const usage = (formats) => `Usage: ${programName} [OPTIONS] PICTURE...
Converts pictures (${formats.map((format) => format.name).join(', ')}) into HTML fragments that redraw each picture
as one borderless table. Each picture's HTML is written beside it, under its name with ".html"
in place of the extension, unless -o or -d says otherwise.

  -o, --output FILE      Write the HTML to FILE ("-": standard output); one picture only
  -d, --directory DIR    Write each picture's HTML into DIR
  -j, --jobs N           Convert N pictures at once (default: the number of cores)
  --layout LAYOUT        compact (default), email, exact or classic
  --scale N              Draw every pixel as an N x N square, N up to 16
  --alt TEXT             Announce the picture to screen readers as one image described by TEXT
  --background COLOUR    Flatten transparent pictures onto COLOUR (#RRGGBB or #RGB)
  --no-dark-guard        Leave out the declaration that keeps the tables' colours in dark mode
  --max-bytes N          Keep each HTML within N bytes (default for --layout email: 80000)
  --max-pixels N         Refuse pictures of more than N pixels
  --report               Print a line per picture on standard error
  --time                 Print each conversion's elapsed milliseconds on standard error
  --mail TEMPLATE        Make a mail of the HTML TEMPLATE: every <img> of a local picture or a data: URI
                         becomes its table, drawn at the size the template shows it, the whole mail
                         within --max-bytes (default 102000) and in the email layout unless --layout
                         says otherwise; everything else stays byte for byte. Written to -o FILE, by
                         default beside the template as NAME.mail.html
  -h, --help             Show this text
  --version              Show the version

Exit status: 0 when every picture was converted, 1 when any failed, 2 for bad usage.
`;

const versionLine = `${programName} (Corvalen) ${version}\n`;

const optionSpecs = {
  output: { type: 'string', short: 'o' },
  directory: { type: 'string', short: 'd' },
  jobs: { type: 'string', short: 'j', multiple: true },
  layout: { type: 'string' },
  scale: { type: 'string' },
  alt: { type: 'string' },
  background: { type: 'string' },
  'no-dark-guard': { type: 'boolean' },
  'max-bytes': { type: 'string' },
  'max-pixels': { type: 'string' },
  report: { type: 'boolean' },
  time: { type: 'boolean' },
  mail: { type: 'string' },
  help: { type: 'boolean', short: 'h' },
};

// These three have messages of their own for an empty value.
const ownEmptyMessages = new Set(['output', 'directory', 'alt']);

class UsageError extends Error {}

// The arguments up to "--": after it everything is a picture.
function optionArguments(args) {
  const end = args.indexOf('--');
  return end < 0 ? args : args.slice(0, end);
}

// "--NAME=" with nothing after the "=", refused before it is read as ''.
function refuseEmptyAfterEquals(args) {
  for (const argument of optionArguments(args)) {
    const name = /^--([a-z-]+)=$/.exec(argument)?.[1];
    if (optionSpecs[name]?.type === 'string' && !ownEmptyMessages.has(name)) {
      throw new UsageError(`--${name}= needs a value after the '='`);
    }
  }
}

// -j and --jobs take the next argument whatever it looks like ("-1" too), as the converter's do.
function joinJobsValue(args) {
  const joined = [];
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--') return joined.concat(args.slice(i));
    if (args[i] !== '-j' && args[i] !== '--jobs') {
      joined.push(args[i]);
    } else if (i + 1 < args.length) {
      joined.push(`--jobs=${args[++i]}`);
    } else {
      throw new UsageError(`--jobs: 1 required UINT:UINT in [1 - ${mostJobs}] missing`);
    }
  }
  return joined;
}

// The one value of -j (given: every one on the line), read as the converter
// reads an unsigned number (C's strtoull with the base from its prefix: 0x
// hexadecimal, 0 octal), from 1 to mostJobs.
function jobsNamed(given) {
  if (given.length > 1) throw new UsageError(`--jobs: At Most 1 required but received ${given.length}`);
  const text = given[0];
  const match = /^[ \t\n\v\f\r]*\+?(?:0[xX]([0-9a-fA-F]+)|(0[0-7]*)|([1-9][0-9]*))$/.exec(text);
  const number = match && (match[1] ? parseInt(match[1], 16) : match[2] ? parseInt(match[2], 8) : Number(match[3]));
  if (!(number >= 1 && number <= mostJobs)) throw new UsageError(`--jobs: Value ${text} not in range 1 to ${mostJobs}`);
  return number;
}

function defaultJobs() {
  return Math.max(1, os.availableParallelism?.() ?? os.cpus().length);
}

// --mail's own rules, in the converter's order.
function checkMailWhere(values, pictures) {
  if (values.directory !== undefined) throw new UsageError('--directory excludes --mail');
  if (values.output === '') throw new UsageError('-o FILE needs a name ("-" for standard output)');
  if (values.mail === '') throw new UsageError(messages.emptyMailName);
  if (pictures.length > 0) throw new UsageError(messages.mailTakesNoPicture);
}

function checkWhere(values, pictures) {
  if (values.mail !== undefined) return checkMailWhere(values, pictures);
  if (pictures.length === 0) throw new UsageError('PICTURE is required');
  if (values.output !== undefined && values.directory !== undefined) {
    throw new UsageError('--output excludes --directory');
  }
  if (values.output === '') throw new UsageError('-o FILE needs a name ("-" for standard output)');
  if (values.directory === '') throw new UsageError('-d DIR needs a name');
  if (values.output !== undefined && pictures.length > 1) {
    throw new UsageError('-o FILE takes one picture; use -d DIR for several');
  }
  const fromInput = pictures.filter((picture) => picture === '-').length;
  if (fromInput > 1) throw new UsageError(messages.standardInputOnce);
  if (fromInput > 0 && values.directory !== undefined) throw new UsageError(messages.standardInputInDirectory);
}

// The options checked by the converter's rules (a mail's with --mail), named by its flags.
function conversionOptions(values, module) {
  const options = {
    layout: values.layout, scale: values.scale, alt: values.alt, background: values.background,
    darkGuard: !values['no-dark-guard'], maxBytes: values['max-bytes'], maxPixels: values['max-pixels'],
  };
  try {
    if (values.mail !== undefined) return mailSettingsFor(module, options, converterNames);
    settingsFor(module, options, converterNames);
  } catch (error) {
    throw new UsageError(error.message);
  }
  return options;
}

function parsed(args) {
  refuseEmptyAfterEquals(args);
  try {
    return parseArgs({ args: joinJobsValue(args), allowPositionals: true, options: optionSpecs });
  } catch (error) {
    if (error instanceof UsageError) throw error;
    throw new UsageError(error.message);
  }
}

// What the command line asks for: {help}, {version}, {usageError: message},
// or the run: {pictures, output, directory, jobs, time, report, options}, with
// mail: the template for --mail (options then the mail's settings).
function readCommandLine(args, module) {
  // --version answers whatever else is given, as the converter's does.
  if (optionArguments(args).some((argument) => argument === '--version' || argument.startsWith('--version='))) {
    return { version: versionLine };
  }
  try {
    const { values, positionals: pictures } = parsed(args);
    if (values.help) return { help: usage(module.formats()) };
    // The converter checks the number of jobs while it reads the line, before the rest.
    const jobs = values.jobs === undefined ? defaultJobs() : jobsNamed(values.jobs);
    checkWhere(values, pictures);
    const { output, directory, mail, time = false, report = false } = values;
    return { pictures, output, directory, mail, jobs, time, report, options: conversionOptions(values, module) };
  } catch (error) {
    if (error instanceof UsageError) return { usageError: error.message };
    throw error;
  }
}

module.exports = { programName, readCommandLine };
