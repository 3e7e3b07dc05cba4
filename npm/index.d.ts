import { Readable } from 'node:stream';

/** A picture file's bytes (any format corvalen-convert reads), or RGBA pixels. */
export type PictureInput =
  | Uint8Array
  | ArrayBuffer
  | ArrayBufferView
  | { data: Uint8Array | Uint8ClampedArray | ArrayBuffer; width: number; height: number };

export type Layout = 'classic' | 'exact' | 'compact' | 'email';

export interface ConvertOptions {
  /** How the table is laid out; default 'compact', as the converter's. */
  layout?: Layout;
  /** Every pixel drawn as an N x N square, 1 to 16 (not in the classic layout). */
  scale?: number | string;
  /** Announces the table to screen readers as one image described by this text. */
  alt?: string;
  /** Transparent pictures flattened onto this colour, '#RRGGBB' or '#RGB'. */
  background?: string;
  /**
   * Whether the exact, compact and email tables declare `color-scheme:only light`, so that readers
   * that darken mail in dark mode keep their colours; default true (the converter's --no-dark-guard: false).
   */
  darkGuard?: boolean;
  /** Keeps the HTML within this many bytes; 80000 for the email layout unless given. */
  maxBytes?: number | bigint | string;
  /** Refuses pictures of more pixels than this. */
  maxPixels?: number | bigint | string;
  /** The picture's file name: its extension chooses the decoder, as the converter's does. Without it the first bytes do. */
  name?: string;
  /**
   * Ends the conversion at once, whatever it is doing: it then rejects (a stream fails) with an
   * AbortError whose cause is the signal's reason, and a file is left as it was.
   */
  signal?: AbortSignal;
  /** Told the rows written so far and the picture's height, on the calling thread. */
  onProgress?: (rowsWritten: number, height: number) => void;
}

export interface BudgetReport {
  maxBytes: number;
  originalColours: number;
  /** Colours as written. */
  colours: number;
  /** The size written, in percent of the original's (100, 87.5, ... 12.5). */
  scalePercent: number;
  /** Peak signal-to-noise against the original, dB; Infinity when unchanged. */
  psnr: number;
  changed: boolean;
}

/** What corvalen-convert --report prints. */
export interface Report {
  layout: Layout;
  width: number;
  height: number;
  drawnWidth: number;
  drawnHeight: number;
  colours: number;
  cells: number;
  bytes: number;
  budget: BudgetReport | null;
  /** The converter's --report line. */
  line: string;
  /** What a budget changed, as the converter notes it without --report; '' when nothing. */
  note: string;
  /** For a picture file cut short, what the converter notes: the rows that came whole. '' otherwise. */
  cutNote: string;
}

export type ErrorKind =
  | 'notValid' | 'notAPicture' | 'outOfResources' | 'outOfMemory' | 'tooLarge' | 'cannotFit'
  | 'readError' | 'writeError' | 'cannotOpen' | 'cannotCreate' | 'stopped' | 'internal';

export class CorvalenError extends Error {
  constructor(kind: ErrorKind, message: string);
  readonly kind: ErrorKind;
}

/** A stream of the HTML's pieces; report settles once the last piece is out. */
export interface ConversionStream extends Readable {
  readonly report: Promise<Report>;
}

export function convert(input: PictureInput, options?: ConvertOptions): Promise<{ html: string; report: Report }>;
export function convertStream(input: PictureInput, options?: ConvertOptions): ConversionStream;
/**
 * The HTML written into the file at target by the conversion's own thread: written whole under a
 * temporary name beside it, then renamed over it, so that a failure leaves the old file as it was.
 */
export function convertFile(input: PictureInput, target: string, options?: ConvertOptions): Promise<Report>;
/** A kind of picture the converter reads: its name and its files' extensions (lower case, full stop included). */
export interface PictureFormat {
  name: string;
  extensions: string[];
}
/** The kinds of picture the converter reads, in the order it lists them. */
export function formats(): Promise<PictureFormat[]>;

/** The HTML of a mail template: a string, or its bytes in any character set. */
export type MailTemplate = string | Uint8Array | ArrayBuffer | ArrayBufferView;

export interface MailOptions {
  /** The tables' layout; default 'email'. */
  layout?: Layout;
  /** Every pixel drawn as an N x N square, 1 to 16 (not in the classic layout). */
  scale?: number | string;
  /** As in ConvertOptions; default true. */
  darkGuard?: boolean;
  /** The most bytes the whole mail may take, the template's own included; default 102000. */
  maxBytes?: number | bigint | string;
  /**
   * The files the template's pictures name, by the name written in the template (relative to its
   * folder, '/' between folders, percent escapes decoded) or, for a file: URL, its absolute path.
   */
  files?: Map<string, Uint8Array | ArrayBuffer | ArrayBufferView> | Record<string, Uint8Array | ArrayBuffer | ArrayBufferView>;
  /**
   * Node only: the folder the template's relative names are read from (file: URLs are absolute), for
   * each file `files` does not hold. A file that is not there is not read, and its picture is left alone.
   */
  baseDir?: string;
  /** Ends the mail at once: it then rejects with an AbortError whose cause is the signal's reason. */
  signal?: AbortSignal;
  /** Told the fitting's stages done so far and their number, which may grow, on the calling thread. */
  onProgress?: (done: number, total: number) => void;
}

/** What became of one <img> of the template: a line of corvalen-convert --mail --report. */
export interface MailPictureReport {
  /** The src as the template names it (a data: URI shortened). */
  source: string;
  /** Why the picture was left as it was ("no such file", "a remote picture (https:)"); '' when replaced. */
  leftAlone: string;
  shownWidth: number;
  shownHeight: number;
  /** The template gave a percentage width; the table is drawn at the fixed width beside it or the picture's own. */
  fluid: boolean;
  /** The index of the <img> above whose table this one repeats (same picture, same size), or null. */
  sameAs: number | null;
  /** The picture's table, as convert() reports it; null for a picture left alone. */
  table: Report | null;
  /** The converter's line for this <img>. */
  line: string;
}

export interface MailReport {
  /** One per <img>, in the template's order. */
  pictures: MailPictureReport[];
  /** The mail's bytes. */
  bytes: number;
  maxBytes: number;
  /** The mail's bytes that are not the pictures' tables. */
  templateBytes: number;
  /** The converter's total line: "mail: 98 765 of 102 000 bytes; ...". */
  line: string;
}

/**
 * The mail the HTML template makes: every <img> whose src is a local file or a data: URI replaced by its
 * table, drawn at the size the template shows it, all within maxBytes; everything else byte for byte. html
 * is a string when the template was given as one (its bytes then UTF-8), else the mail's bytes as a Buffer,
 * in the template's own character set. Rejects with CorvalenError kind 'cannotFit' when even the pictures'
 * smallest tables do not fit.
 */
export function convertMail<T extends MailTemplate>(
  template: T, options?: MailOptions,
): Promise<{ html: T extends string ? string : Buffer; report: MailReport }>;
