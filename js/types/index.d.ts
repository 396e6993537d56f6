// The declarations of the package's API (its browser and Node entries). The
// records, settings and counters they name are generated from the one
// description of the records (./records.d.ts, written by records/generate.py).
import type { ArrayName, Counters, ObjectKind, OptionBitName, RecordTypes, Settings } from './records.js';
import type { DerivedObject, MapSummary, PathPoint, Position, SliderEvent, TimingState } from './play_records.js';

export type * from './records.js';
export type * from './play_records.js';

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
  /** Default: 'simd128' where supported, else 'scalar'; a module built for another backend is refused. */
  backend?: Backend;
  /** The module's bytes, a compiled module, its URL or a string resolved against `base`, instead of the file in the package. */
  module?: BufferSource | WebAssembly.Module | URL | string;
  /** What a relative `module` string is resolved against (default: the page, or in Node the working folder). */
  base?: URL | string;
  /** Bytes of WebAssembly memory the parses may grow to (default and at most 2 GiB). */
  maximumMemory?: number;
}

/** The settings and counters that take a default: every one but the texts. */
export type Defaults = {
  [K in keyof Settings as Settings[K] extends string | null ? never : K]?: Settings[K] extends boolean ? boolean | 0 | 1 : number;
} & Partial<Counters>;

export interface ParseOptions {
  /** A name, a list of names or the option bits (default 'all'); undefined bits are refused. */
  sections?: SectionName | SectionName[] | number;
  /** The values that settings and counters keep when the text does not set them (default 0). */
  defaults?: Defaults;
}

export interface RawRecords {
  stride: number;
  uint8: Uint8Array;
  int32: Int32Array;
  uint32: Uint32Array;
  float32: Float32Array;
  float64: Float64Array;
}

/** A column: Float32Array for f32 fields, Float64Array for f64, Uint8Array for flags and bytes, Uint32Array or Int32Array for words. */
export type Column = Float32Array | Float64Array | Uint8Array | Uint32Array | Int32Array;

/** What a view hands to another thread (transfer `bytes.buffer`). */
export interface RecordArrayState {
  kind: ArrayName;
  bytes: Uint8Array;
  length: number;
  textAddress: number;
}

type NumberFieldName<T> = T extends object
  ? { [K in keyof T]: T[K] extends number | boolean ? K : never }[keyof T] & string
  : never;
type TextFieldName<T> = T extends object ? { [K in keyof T]: T[K] extends string | null ? K : never }[keyof T] & string : never;

/** The records of one kind: columns, index access, iteration and raw typed arrays. */
export declare class RecordArray<T> implements Iterable<T> {
  readonly kind: ArrayName;
  readonly length: number;
  readonly stride: number;
  /** Exactly the records' bytes. */
  readonly bytes: Uint8Array;
  readonly [index: number]: T | undefined;
  get(index: number): T | undefined;
  at(index: number): T | undefined;
  [Symbol.iterator](): Iterator<T>;
  forEach(callback: (element: T, index: number, view: RecordArray<T>) => void): void;
  toArray(): T[];
  toJSON(): T[];
  /** One number field of every record as a typed array of the field's type, made once per view and shared. */
  column(name: NumberFieldName<T>): Column;
  /** Where a text field of every record starts in the map's text (-1 where unset). */
  spanOffsets(name: TextFieldName<T>): Int32Array;
  readonly state: RecordArrayState;
  /** Rebuilds a view from its state; `objectKind` (engine.objectKind) lets hit objects read with their `kind`. */
  static fromState<T = unknown>(state: RecordArrayState, text: Uint8Array, objectKind?: (type: number) => ObjectKind | null): RecordArray<T>;
  readonly raw: RawRecords;
}

export type BeatmapRecords = { [K in ArrayName]: RecordArray<RecordTypes[K]> };

/** Derived records as columns: one typed array per number field (Float64Array for f64 and 64-bit counts, Float32Array for f32, Int32Array for words, Uint8Array for flags), made on first read and shared; every column has one element per record. */
export type DerivedColumns<T> = { readonly [K in keyof T]: Column };

/** Where each hit object's stretch of a derived array begins, and how many records it has (0 for objects without). */
export interface PerObject {
  readonly first: Float64Array;
  readonly count: Float64Array;
}

/** The map as played (docs/derived.md): what the module's derive wrote, copied out. */
export declare class DerivedMap {
  /** The derived records and the summary, in one buffer the map owns. */
  readonly bytes: Uint8Array;
  /** Per hit object, at its index: kind (1 circle, 2 slider, 3 spinner, 4 hold), timing, end, combo and colour. */
  readonly objects: DerivedColumns<DerivedObject>;
  /** The sliders' paths, head first; `first`/`count` per hit object. */
  readonly paths: DerivedColumns<PathPoint> & PerObject;
  /** The sliders' ticks, repeats and tails in time order; `first`/`count` per hit object. */
  readonly events: DerivedColumns<SliderEvent> & PerObject;
  /** The timing in force from each timing point on, in time order. */
  readonly timing: DerivedColumns<TimingState>;
  readonly summary: Readonly<MapSummary>;
  /** Where hit object `object` is at `time` (ms), a slider's ball; null outside the map, for a NaN time or a slider without a derived path. */
  positionAt(object: number, time: number): Position | null;
}

/** Options of `map.derived()`. */
export interface DeriveOptions {
  /** Whether the sliders' paths and events are derived (default true). */
  paths?: boolean;
}

/** What a parse gives: the settings, the counters and the records of every kind. */
export declare class Beatmap {
  /** The parsed bytes, which the text settings were read from (not enumerable). */
  readonly text: Uint8Array;
  /**
   * The map as played, derived in the module on the first call and kept.
   * `paths: false` derives it without the sliders' paths and events (no flattening, so sooner):
   * every path and event count is 0, a slider's endX and endY are its head's and positionAt gives null for a slider;
   * kept apart from the full one.
   */
  derived(options?: DeriveOptions): DerivedMap;
  /** Whether the map views the engine's memory (a slot) rather than bytes of its own. */
  readonly inEngine: boolean;
  /**
   * Gives the engine back the slot the map views, for the next parse; the settings stay, while the text,
   * the views, any array taken from them and derived() must not be used after it (the package's reads throw).
   */
  release(): void;
  /** Copies a map that views a slot into one buffer of its own (transferable) and gives the slot back. */
  own(): this;
}
export interface Beatmap extends Settings, Counters, BeatmapRecords {}

/** The name of the map type before it became a class. */
export type BeatmapMap = Beatmap;

export type TextKind = 'beatmap' | 'empty' | 'notText' | 'noHeader';

export declare class Engine {
  /** The backend the module was built for, read from the module itself. */
  readonly backend: Backend | 'unknown';
  readonly maximumMemory: number;
  /** Bytes of WebAssembly memory the engine holds now. */
  readonly memoryBytes: number;
  parse(input: Bytes, options?: ParseOptions): Beatmap;
  /** Reads a Blob or File and parses it. */
  parseBlob(blob: Blob, options?: ParseOptions): Promise<Beatmap>;
  /** Whether the bytes (or a map's text) are a beatmap, by the test of `zarn check` and Python. */
  isBeatmap(input: Bytes | Beatmap): boolean;
  /** 'beatmap', or why the bytes (or a map's text) are not one. */
  textKind(input: Bytes | Beatmap): TextKind;
  /** null for a beatmap, or why the bytes (or a map's text) are not one, in the words of `zarn check` and Python. */
  notBeatmapReason(input: Bytes | Beatmap): string | null;
  /** The kind the type bits of a hit object select, null when none is set. */
  objectKind(type: number): ObjectKind | null;
}

export type SettingKind = 'i32' | 'i64' | 'f64' | 'flag' | 'text';

export declare const SECTION_FLAGS: Readonly<Record<Exclude<OptionBitName, 'allSections'> | 'all', number>>;
export declare const SETTING_NAMES: readonly (keyof Settings)[];
export declare const SETTING_KINDS: Readonly<Record<keyof Settings, SettingKind>>;
export declare const COUNTER_NAMES: readonly (keyof Counters)[];
export declare const ARRAY_NAMES: readonly ArrayName[];
/** What the module declares its memory may grow to: 2 GiB. */
export declare const MODULE_MEMORY_LIMIT: number;
/** Memory an instance keeps between parses; past it a fresh instance serves the next parse. */
export declare const RETAINED_MEMORY: number;
/** Texts shorter than this are parsed in a slot that the map views without a copy. */
export declare const SLOT_TEXT_LIMIT: number;
/** Slots in use at once, the free ones included; past it a parse is copied out of the engine's memory. */
export declare const MAX_SLOTS: number;

export declare function simdSupported(): boolean;
/** The module file of a backend inside the package (also exported as 'zarn/wasm/zarn-BACKEND.wasm'). */
export declare function moduleUrl(backend: Backend): URL;
/** The backend a module was built for, from its custom section, or null. */
export declare function moduleBackend(module: WebAssembly.Module): string | null;
export declare function fetchModule(url: URL | string): Promise<WebAssembly.Module>;
export declare function load(options?: LoadOptions): Promise<Engine>;

/** A rejected value or line, as `zarn lint --format json` reports it (keys in camel case). */
export interface LintFinding {
  /** 1-based line and byte column of the value or field at fault. */
  line: number;
  column: number;
  /** The section by its option name ('hit_objects'), null before the first section. */
  section: string | null;
  /** The key or field at fault ('x', 'CircleSize'), null for a whole line. */
  field: string | null;
  kind: 'rejected' | 'ignored';
  reason: string;
  /** The line, cut after 240 bytes; `textLength` is the whole line's. */
  text: string;
  textLength: number;
}

export type SuspiciousRule =
  | 'misplaced_lines'
  | 'missing_section'
  | 'no_beat_length'
  | 'objects_before_timing'
  | 'objects_out_of_order'
  | 'timing_out_of_order'
  | 'key_repeated'
  | 'objects_off_playfield'
  | 'no_objects';

/** What the map-level checks find suspicious in the map as a whole. */
export interface SuspiciousFinding {
  kind: 'suspicious';
  rule: SuspiciousRule;
  reason: string;
  section: string | null;
  /** The lines concerned, null for a finding about the records. */
  firstLine: number | null;
  lastLine: number | null;
  count: number;
  /** Rejected lines inside a run of misplaced lines. */
  rejectedWithin: number;
}

export interface Problems {
  findings: LintFinding[];
  suspicious: SuspiciousFinding[];
}

/** An instance of the diagnostic module. */
export declare class Diagnostics {
  /** zarn lint's report of a text (a string or its UTF-8 bytes), every section read. */
  problems(input: string | Bytes): Problems;
}

export interface DiagnosticsLoadOptions {
  /** The module's bytes, a compiled module, its URL or a string resolved against `base`, instead of the file in the package. */
  module?: BufferSource | WebAssembly.Module | URL | string;
  base?: URL | string;
}

/** The diagnostic module file inside the package (also 'zarn/wasm/zarn-diagnostic.wasm'). */
export declare function diagnosticModuleUrl(): URL;
export declare function loadDiagnostics(options?: DiagnosticsLoadOptions): Promise<Diagnostics>;
/** zarn lint's report of a text; the diagnostic module is fetched and compiled on the first call. */
export declare function problems(input: string | Bytes): Promise<Problems>;
