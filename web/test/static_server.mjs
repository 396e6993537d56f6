// A static file server on the loopback interface for the browser test:
// serves the repository's files, nothing else, with the types a browser
// needs to run modules and WebAssembly. The pages are cross-origin
// isolated, which gives performance.now() its fine resolution (5 us rather
// than 100 us) for the speed figures, and run under a strict content
// security policy, as a careful site serves them: scripts and workers only
// from the server, WebAssembly compiled, but no string made into code (no
// eval, no new Function). The browser posts every violation, from a page or
// from its workers, to /csp-report; the server keeps them in `violations`.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
};

const REPORTS = '/csp-report';
export const CONTENT_SECURITY_POLICY = `script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; report-uri ${REPORTS}`;

function fileFor(root, url) {
  const path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return null;
  try {
    const stat = statSync(file);
    if (stat.isDirectory()) return fileFor(root, `${path.replace(/\/?$/, '/')}index.html`);
    return stat.isFile() ? file : null;
  } catch {
    return null;
  }
}

// The violation a report describes, in one line.
function violation(body) {
  try {
    const report = JSON.parse(body)['csp-report'];
    return `${report['violated-directive']} refused ${report['blocked-uri']} in ${report['source-file'] ?? report['document-uri']}`;
  } catch {
    return `an unreadable report: ${body}`;
  }
}

// Starts serving `root`; resolves to { url, close, violations }.
export function serve(root) {
  const violations = [];
  const server = createServer((request, response) => {
    if (request.method === 'POST' && request.url === REPORTS) {
      const chunks = [];
      request.on('data', (chunk) => chunks.push(chunk));
      request.on('end', () => {
        violations.push(violation(Buffer.concat(chunks).toString()));
        response.writeHead(204).end();
      });
      return;
    }
    const file = fileFor(resolve(root), request.url);
    if (!file) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Content-Security-Policy': CONTENT_SECURITY_POLICY,
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
        violations,
      });
    });
  });
}
