// Text spans read from the records: the string of a span of the parsed
// text, and the helpers the written-out reads of map_fields.mjs call.
import { SPAN } from './layout.mjs';

const decoder = new TextDecoder();
const SHORT_SPAN = 32;
// ASCII spans up to this long are built without a TextDecoder call.
const ASCII_SPAN = 256;

// The string of text[start, start + length): ASCII spans (hit samples,
// edge sounds, most settings) are built directly, which costs a fraction
// of a TextDecoder call; anything else is decoded as UTF-8.
export function decodeSpan(text, start, length) {
  if (length <= ASCII_SPAN) {
    let ascii = true;
    for (let i = start; i < start + length; ++i) if (text[i] >= 0x80) ascii = false;
    if (ascii) return String.fromCharCode.apply(null, text.subarray(start, start + length));
  }
  return decoder.decode(text.subarray(start, start + length));
}

// A letter field: the letter, or the byte's number where it is no
// printable ASCII letter.
export const letter = (code) => (code >= 0x20 && code < 0x7f ? String.fromCharCode(code) : code);

// A text span at byte `offset` of a DataView's record, as a string of
// `text` (which lay at `textAddress` in the module's memory); an unset span
// reads as null.
export function viewSpan(view, offset, text, textAddress) {
  const address = view.getUint32(offset + SPAN.data, true);
  if (address === 0) return null;
  return decodeSpan(text, address - textAddress, view.getUint32(offset + SPAN.length, true));
}

// The span at byte `at` of the typed arrays `a` over the records (what a
// RecordArray's readers take): its data pointer and the low word of its
// length. Short spans repeat (most hit samples read "0:0:0:0:"): a small
// table keyed by a hash of the bytes hands out the string made for the
// same bytes before, after comparing them.
export const SPAN_SLOTS = 256;

export function span(a, at) {
  const address = a.u32[(at + SPAN.data) >> 2];
  if (address === 0) return null;
  const start = address - a.textAddress;
  const length = a.u32[(at + SPAN.length) >> 2];
  const text = a.text;
  if (length > SHORT_SPAN) return decodeSpan(text, start, length);
  let hash = length;
  for (let i = start; i < start + length; ++i) hash = (Math.imul(hash, 31) + text[i]) | 0;
  const slot = hash & (SPAN_SLOTS - 1);
  const cached = a.spanStrings[slot];
  if (cached !== undefined && a.spanLengths[slot] === length) {
    const other = a.spanStarts[slot] - start;
    let same = true;
    for (let i = start; i < start + length; ++i) {
      if (text[i] !== text[i + other]) {
        same = false;
        break;
      }
    }
    if (same) return cached;
  }
  const value = decodeSpan(text, start, length);
  a.spanStrings[slot] = value;
  a.spanStarts[slot] = start;
  a.spanLengths[slot] = length;
  return value;
}
