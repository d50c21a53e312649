// The page's weapon-table buttons against the command-line tool on the same demo game: the
// dump is the tool's CSV; an import lists the tool's dry-run changes, writes only once
// confirmed, and leaves the five files as the tool's import leaves them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { opfsFiles, runSteps, sessionPerFile } from './page_session.mjs';

const TOOL = resolve(process.env.WEAPON_TABLE ?? 'build-test/weapon-table');

const session = sessionPerFile();

const tool = (...args) =>
  execFileSync(TOOL, args,
               { cwd: session.work, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

async function dialogText(page, question) {
  await page.waitForFunction((wanted) => {
    const dialog = document.getElementById('table-report');
    return dialog.open && document.getElementById('table-question').textContent.includes(wanted);
  }, { timeout: 10000 }, question);
  return page.$eval('#table-output', (element) => element.textContent);
}

test('dump and import give what weapon-table gives on the same game', async () => {
  tool('demo', 'game');
  const csv = tool('dump', 'game');
  const columns = csv.split('\n')[0].split(',');
  writeFileSync(join(session.work, 'mod.csv'), `${columns[0]},${columns[6]}\n3,99\n5,1\n`);
  const dryRun = tool('import', '--dry-run', 'mod.csv', 'game');
  tool('import', 'mod.csv', 'game');

  const { page } = session;
  await page.goto(session.url('?demo'));
  await runSteps(page, [' ']);
  const dump = await page.evaluate(() => window.weaponEditorHost.runTask(1));
  assert.deepEqual(dump, { status: 0, out: csv, err: '' });

  const before = await opfsFiles(page, 'demo-game');
  await (await page.$('#import')).uploadFile(join(session.work, 'mod.csv'));
  assert.equal(await dialogText(page, 'would make these changes'), dryRun);
  assert.deepEqual(await opfsFiles(page, 'demo-game'), before, 'nothing written before the yes');
  await page.click('#table-confirm');
  await dialogText(page, 'was imported');
  const files = await opfsFiles(page, 'demo-game');
  for (const name of Object.keys(before)) {
    assert.deepEqual(files[name], [...readFileSync(join(session.work, 'game', name))], name);
  }
});
