// Uses the declarations as a typed caller would; `tsc --noEmit -p types`
// fails when they do not hold together.
import { load, loadDiagnostics, problems, RecordArray, SECTION_FLAGS, SETTING_KINDS, type Beatmap, type HitObject, type Problems } from './index.js';

async function use(bytes: Uint8Array, file: Blob): Promise<number> {
  const engine = await load({ backend: 'scalar', base: 'https://example.org/' });
  const map: Beatmap = engine.parse(bytes, { sections: ['metadata', 'hitObjects'], defaults: { circleSize: 5, epilepsyWarning: true } });
  const first: HitObject | undefined = map.hitObjects[0];
  const times = map.hitObjects.column('time');
  const samples: Int32Array = map.hitObjects.spanOffsets('hitSample');
  const title: string | null = map.title;
  const warning: boolean = map.epilepsyWarning;
  const kind = first?.kind ?? engine.objectKind(1);
  const fromFile = (await engine.parseBlob(file)).own();
  const released = engine.parse(bytes);
  if (released.inEngine) released.release();
  const copy = RecordArray.fromState<HitObject>(map.hitObjects.state, map.text, (type) => engine.objectKind(type));
  const derived = map.derived();
  const ends = derived.objects.endTime;
  const ball = derived.positionAt(0, ends[0] ?? 0);
  const path = derived.paths.first[0] ?? 0;
  const quick = map.derived({ paths: false });
  let count = ball ? ball.x + ball.y + derived.summary.maxCombo + derived.events.kind.length + path : 0;
  count += quick.summary.maxCombo;
  map.hitObjects.forEach((object) => { count += object.time > 0 ? 1 : 0; });
  return times.length + samples.length + (title?.length ?? 0) + Number(warning) + (kind === 'circle' ? 1 : 0) +
    SECTION_FLAGS.all + map.droppedRecords + (engine.isBeatmap(bytes) ? 1 : 0) + (engine.textKind(map) === 'beatmap' ? 1 : 0) +
    fromFile.hitObjects.length + copy.length + count + engine.memoryBytes + (SETTING_KINDS.title === 'text' ? 1 : 0);
}

async function diagnose(bytes: Uint8Array): Promise<number> {
  const report: Problems = await problems(bytes);
  const again = (await loadDiagnostics({ base: 'https://example.org/', module: 'zarn-diagnostic.wasm' })).problems('osu file format v14');
  const first = report.findings[0];
  const lines = report.suspicious.map((finding) => finding.firstLine ?? 0);
  return (first?.line ?? 0) + (first?.field?.length ?? 0) + lines.length + again.suspicious.length +
    (report.suspicious[0]?.rule === 'missing_section' ? 1 : 0);
}

export { diagnose, use };
