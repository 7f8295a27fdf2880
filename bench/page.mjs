// Times the web page on a 256 MiB listing side by side with the native
// tool on the same listing:
//
//     node bench/page.mjs [ROUNDS]      (from the repository's root; 7 by default)
//     node bench/page.mjs --once LISTING
//
// It needs the release build's tool (build/tolvane), the web build's page
// (build-web/tolvane.html), puppeteer-core (npm ci) and a Chromium, as the
// whole-page tests do, and a C++ compiler for the listing's generator.
// Each round runs both, in the opposite order every other round: the
// native tool into a fresh result, and the page from choosing the file to
// the result offered for download, in one headless Chromium whose page is
// loaded afresh for each round. The figures that count are the per-round
// ratios, page over native: their min, median and max. The first round
// also checks that the page's result is the native tool's, byte for byte.
// With --once it only starts the browser, converts LISTING in the page and
// ends: a whole process to time beside one run of the native tool, the
// browser's start included.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {check, choose, fileSha256, readRuns, runTest, waitForRuns} from '../tests/web/harness.mjs';

const repository = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const once = process.argv[2] === '--once' ? path.resolve(process.argv[3]) : null;
const rounds = once ? 1 : Number(process.argv[2] ?? 7);
const k_listing_size = 256 * 1024 * 1024;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

function figures(name, values, unit) {
    const sorted = [...values].sort((a, b) => a - b);
    const shown = (value) => unit === 's' ? value.toFixed(3) : value.toFixed(2);
    console.log(`${name.padEnd(28)} min ${shown(sorted[0])}  median ${shown(median(values))}` +
                `  max ${shown(sorted.at(-1))} ${unit}`);
}

const options = {
    case: 'bench',
    page: path.join(repository, 'build-web/tolvane.html'),
    sourceDir: repository,
    nodeModules: path.join(repository, 'node_modules'),
    timeLimit: 60 + rounds * 60,
};
const tool = path.join(repository, 'build/tolvane');

/// Converts `listing` in a fresh page: the seconds from choosing it to its
/// run's end, and the run.
async function convertInPage(page, listing) {
    const start = performance.now();
    await choose(page, [listing]);
    await page.waitForFunction(() => {
        const section = document.querySelector('#runs > section.run');
        return section?.dataset.state === 'done';
    }, {timeout: 0, polling: 10});
    const seconds = (performance.now() - start) / 1000;
    const [run] = await readRuns(page);
    check(run.status === '0' && run.results.length === 1, `the page's run: ${JSON.stringify(run)}`);
    return seconds;
}

runTest(options, once ? async (context) => {
    await convertInPage(await context.openPage(), once);
} : async (context) => {
    check(rounds >= 3, 'at least 3 rounds');
    check(fs.existsSync(tool), `no native tool at ${tool}: cmake --workflow --preset release`);
    const work = context.dirs.work;
    context.stage('making the 256 MiB listing');
    execFileSync(process.env.CXX ?? 'c++',
                 ['-std=c++20', '-O2', '-o', path.join(work, 'make_listing'),
                  path.join(repository, 'bench/make_listing.cpp')]);
    const listing = path.join(work, 'big.lst');
    fs.writeFileSync(listing, execFileSync(path.join(work, 'make_listing'), [String(k_listing_size)],
                                           {maxBuffer: 2 * k_listing_size}));

    const native = () => {
        fs.rmSync(path.join(work, 'big.fr'), {force: true});
        const start = performance.now();
        const run = spawnSync(tool, ['big.x'], {cwd: work, stdio: 'ignore'});
        const seconds = (performance.now() - start) / 1000;
        check(run.status === 0, `the native tool ended with ${run.status}`);
        return seconds;
    };
    const page = await context.openPage();
    const inPage = async (round) => {
        await page.reload({waitUntil: 'load'});
        const seconds = await convertInPage(page, listing);
        if (round === 0) {
            await waitForRuns(page, 1);
            const saved = await context.downloads.result(page, 'big.lst');
            check((await fileSha256(saved.file)) === (await fileSha256(path.join(work, 'big.fr'))),
                  'the page\'s result is the native tool\'s');
            fs.rmSync(saved.file);
        }
        return seconds;
    };

    const pageTimes = [];
    const nativeTimes = [];
    const ratios = [];
    for (let round = 0; round < rounds; ++round) {
        context.stage(`round ${round + 1} of ${rounds}`);
        let pageTime;
        let nativeTime;
        if (round % 2 === 0) {
            nativeTime = native();
            pageTime = await inPage(round);
        } else {
            pageTime = await inPage(round);
            nativeTime = native();
        }
        pageTimes.push(pageTime);
        nativeTimes.push(nativeTime);
        ratios.push(pageTime / nativeTime);
    }
    console.log(`${new Date().toISOString().slice(0, 10)}, ${rounds} rounds, a listing of 256 MiB ` +
                `into a fresh result`);
    figures('native tool, wall', nativeTimes, 's');
    figures('page, choice to result', pageTimes, 's');
    figures('page / native, per round', ratios, '×');
});
