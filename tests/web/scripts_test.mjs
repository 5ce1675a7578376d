// The phone plays the same game: each recorded script of tests/scripts/, a few that are refused,
// and scripts of any bytes and size, played by `snapsum script` and by window.snapsumScript in
// the page, print the same bytes on standard output and standard error and end with the same
// status.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

const scripts = join(h.root, 'tests', 'scripts');
const binary = process.env.SNAPSUM_BINARY || join(h.root, 'build', 'dev', 'src', 'snapsum');

let server;
let browser;
let page;

before(async () => {
  if (!existsSync(binary)) {
    throw new Error(`no snapsum program at ${binary}: build the dev preset or set SNAPSUM_BINARY`);
  }
  server = await h.serveSite();
  browser = await h.launch();
  ({page} = await h.openGame(browser.context, server.url + '?ad-fill=never'));
});

after(async () => {
  await browser?.close();
  await server?.close();
});

function native(script, flags) {
  const work = mkdtempSync(join(tmpdir(), 'snapsum-script-'));
  try {
    const file = join(work, 'script.txt');
    writeFileSync(file, script);
    const run = spawnSync(binary, ['script', file, ...flags], {cwd: scripts, maxBuffer: 1 << 26});
    return {status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString()};
  } finally {
    rmSync(work, {recursive: true, force: true});
  }
}

// The page's flags for the command line's: --draws FILE becomes --draws-text and the draws.
function pageArgs(flags) {
  const words = [];
  for (let i = 0; i < flags.length; ++i) {
    if (flags[i] === '--draws') {
      words.push('--draws-text', readFileSync(resolve(scripts, flags[++i]), 'utf8').trim());
    } else {
      words.push(flags[i]);
    }
  }
  return words.join(' ');
}

async function bothWays(script, flags) {
  const mine = native(script, flags);
  const theirs = await page.evaluate(([text, args]) => window.snapsumScript(text, args),
                                     [script, pageArgs(flags)]);
  assert.equal(theirs.status, mine.status, `status; page stderr: ${theirs.stderr.slice(0, 300)}`);
  assert.ok(theirs.stderr === mine.stderr,
            `standard error differs:\n native ${mine.stderr}\n page   ${theirs.stderr}`);
  if (theirs.stdout !== mine.stdout) {
    const a = mine.stdout.split('\n');
    const b = theirs.stdout.split('\n');
    const line = a.findIndex((text, i) => text !== b[i]);
    assert.fail(`standard output differs from line ${line + 1}:\n native ${a[line]?.slice(0, 400)}` +
                `\n page   ${b[line]?.slice(0, 400)}`);
  }
  return mine;
}

const recorded = readdirSync(scripts).filter((f) => f.endsWith('.txt')).sort();

test('every recorded script prints the same bytes natively and in the page', async (t) => {
  assert.ok(recorded.length > 0, `no scripts in ${scripts}`);
  for (const name of recorded) {
    await t.test(name, async () => {
      const text = readFileSync(join(scripts, name), 'utf8');
      const flags = text.split('\n')[0].replace(/^# snapsum script - /, '').split(/\s+/)
          .filter(Boolean);
      const run = await bothWays(text, flags);
      assert.equal(run.status, 0);
      assert.ok(run.stdout.length > 0);
    });
  }
});

// Refusals: the same one-line error and status both ways. `draws` go in a file natively and in
// --draws-text in the page.
const refused = [
  {what: 'a frame of no time', script: 'call PlayGame\nframe 0\n', flags: ['--seed', '3']},
  {what: 'a path that names no node', script: 'tap Nowhere/Button\n', flags: ['--seed', '3']},
  {what: 'a wait beyond the bound', script: 'wait 1e9\n', flags: ['--seed', '3']},
  {what: 'draws that run out', script: 'call PlayGame\nframe\nstate\n', flags: [], draws: '1 2'},
  {what: 'a bad fill', script: 'frame\n', flags: ['--ad-fill', 'often']},
];

test('a refused script or flag gives the same error both ways', async (t) => {
  for (const {what, script, flags, draws} of refused) {
    await t.test(what, async () => {
      const work = mkdtempSync(join(tmpdir(), 'snapsum-draws-'));
      try {
        let given = flags;
        if (draws !== undefined) {
          writeFileSync(join(work, 'draws'), draws);
          given = [...flags, '--draws', join(work, 'draws')];
        }
        const run = await bothWays(script, given);
        assert.notEqual(run.status, 0);
      } finally {
        rmSync(work, {recursive: true, force: true});
      }
    });
  }
});

// The page hands the script over as its bytes and their count, as a file is read: a NUL byte is
// a byte like any other, and a script of megabytes is no harder than a line.
function longScript(bytes) {
  const lines = ['call PlayGame'];
  let size = lines[0].length + 1;
  for (let i = 0; size < bytes; ++i) {
    const line = i % 500 === 499 ? 'state' : i % 2 ? 'frame' : `# padding ${i} ` + 'é'.repeat(500);
    lines.push(line);
    size += Buffer.byteLength(line) + 1;
  }
  return lines.join('\n') + '\nstate\n';
}

const anyBytes = [
  {what: 'a line of a NUL byte', script: 'frame\n\0\nstate\n', status: 2},
  {what: 'a NUL byte inside a command', script: 'call PlayGame\nsta\0te\n', status: 2},
  {what: 'a NUL byte in a comment', script: 'frame\n# a \0 comment\nstate\n', status: 0},
  {what: 'a script of 3 MB', script: longScript(3 << 20), status: 0},
];

test('a script with NUL bytes or of megabytes plays as natively', async (t) => {
  for (const {what, script, status} of anyBytes) {
    await t.test(what, async () => {
      const run = await bothWays(script, ['--seed', '3', '--ad-fill', 'never']);
      assert.equal(run.status, status, run.stderr);
    });
  }
});
