// Uses the declarations as a typed caller would; `tsc --noEmit -p types`
// fails when they do not hold together.
import { load, SECTION_FLAGS, type BeatmapMap, type HitObject } from './index.js';

async function use(bytes: Uint8Array): Promise<number> {
  const engine = await load({ backend: 'scalar' });
  const map: BeatmapMap = engine.parse(bytes, { sections: ['metadata', 'hitObjects'] });
  const first: HitObject | undefined = map.hitObjects[0];
  const times: Float32Array | Float64Array | Int32Array = map.hitObjects.column('time');
  const title: string | null = map.title;
  const warning: boolean = map.epilepsyWarning;
  const kind = first?.kind ?? engine.objectKind(1);
  return times.length + (title?.length ?? 0) + Number(warning) + (kind === 'circle' ? 1 : 0) + SECTION_FLAGS.all +
    map.droppedRecords + (engine.isBeatmap(bytes) ? 1 : 0);
}

export { use };
