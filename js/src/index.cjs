// zarn for require(), on every Node version: the package is an ES module,
// which a CommonJS caller reaches through import(); load() is asynchronous
// anyway, so nothing else changes.
//
//   const zarn = require('zarn');
//   const engine = await zarn.load();
//   const { SECTION_FLAGS } = await zarn.entry();
'use strict';

const entry = () => import('./index.mjs');

exports.entry = entry;
exports.load = (options) => entry().then((zarn) => zarn.load(options));
