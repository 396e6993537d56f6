// A page that uses the package on its main thread, as a site would: parses
// the sample, reads its settings, views and columns, derives it and asks
// for its problems. What it read goes to body.dataset.result (as JSON), a
// failure to body.dataset.error.
import { load, problems } from '../../js/src/browser.mjs';

try {
  const engine = await load();
  const bytes = new Uint8Array(await (await fetch('../../samples/sample.beatmap')).arrayBuffer());
  const map = engine.parse(bytes);
  const objects = map.hitObjects.toArray();
  const played = map.derived();
  const { findings } = await problems(bytes);
  document.body.dataset.result = JSON.stringify({
    title: map.title,
    circleSize: map.circleSize,
    hitObjects: objects.length,
    firstKind: objects[0].kind,
    lastTime: map.hitObjects.column('time').at(-1),
    timingPoints: map.timingPoints.toArray().length,
    playedObjects: played.objects.kind.length,
    findings: findings.length,
  });
  map.release();
} catch (error) {
  document.body.dataset.error = `${error.name}: ${error.message}`;
}
