// The declarations of the package's API. The records, settings and counters
// they name are generated from the one description of the records
// (./records.d.ts, written by records/generate.py).
import type { ArrayName, Counters, OptionBitName, RecordTypes, Settings } from './records.js';

export type * from './records.js';

export type Backend = 'simd128' | 'scalar';

/** A section name; case, '_', '-' and ' ' do not matter ("hitObjects", "hit_objects"). */
export type SectionName =
  | Exclude<OptionBitName, 'allSections'>
  | 'all'
  | 'timing_points'
  | 'hit_objects'
  | 'past_unrecognised'
  | (string & {});

export type Bytes = Uint8Array | ArrayBufferView | ArrayBuffer;

export interface LoadOptions {
  /** Default: 'simd128' where supported, else 'scalar'. */
  backend?: Backend;
  /** The module's bytes, a compiled module or its URL, instead of the file next to the package. */
  module?: BufferSource | WebAssembly.Module | URL | string;
  /** Bytes of WebAssembly memory the parses may grow to (default and at most 2 GiB). */
  maximumMemory?: number;
}

export interface ParseOptions {
  /** A name, a list of names or the option bits (default 'all'). */
  sections?: SectionName | SectionName[] | number;
}

export interface RawRecords {
  stride: number;
  uint8: Uint8Array;
  int32: Int32Array;
  uint32: Uint32Array;
  float32: Float32Array;
  float64: Float64Array;
}

/** The records of one kind: index access, iteration, columns and raw typed arrays. */
export declare class RecordArray<T> implements Iterable<T> {
  readonly kind: ArrayName;
  readonly length: number;
  readonly stride: number;
  readonly buffer: ArrayBuffer;
  readonly [index: number]: T | undefined;
  get(index: number): T | undefined;
  at(index: number): T | undefined;
  [Symbol.iterator](): Iterator<T>;
  toArray(): T[];
  toJSON(): T[];
  /** One number field of every record: Float32Array for f32, Float64Array for f64, Int32Array otherwise. */
  column(name: T extends object ? keyof T & string : never): Float32Array | Float64Array | Int32Array;
  readonly raw: RawRecords;
}

/** What a parse gives: the settings, the counters and the records of every kind. */
export type BeatmapMap = Settings &
  Counters & { [K in ArrayName]: RecordArray<RecordTypes[K]> } & {
    /** The parsed bytes, which the text settings were read from. */
    text: Uint8Array;
  };

export type TextKind = 'beatmap' | 'empty' | 'notText' | 'noHeader';

export declare class Engine {
  readonly backend: Backend;
  readonly maximumMemory: number;
  parse(input: Bytes, options?: ParseOptions): BeatmapMap;
  /** Whether the bytes are a beatmap, by the test of `zarn check` and Python. */
  isBeatmap(input: Bytes): boolean;
  /** 'beatmap', or why the bytes are not one. */
  textKind(input: Bytes): TextKind;
  /** The kind the type bits of a hit object select, null when none is set. */
  objectKind(type: number): RecordTypes['hitObjects']['kind'];
}

export declare const SECTION_FLAGS: Readonly<Record<Exclude<OptionBitName, 'allSections'> | 'all', number>>;

export declare function simdSupported(): boolean;
export declare function moduleUrl(backend: Backend): URL;
export declare function load(options?: LoadOptions): Promise<Engine>;
