// The whole-page tests of tolvane.html in a real browser: each case loads
// the page from its file, converts listings as a user does (choosing or
// dropping files), and checks every section the page shows against the
// native tool's console text, exit status and result bytes.
//
//     node page_test.mjs CASE --page=... (harness.mjs lists the options)
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

import {
    Skip, check, choose, expectBytes, expectEqual, fail, fileSha256, parseOptions, readRuns,
    runTest, waitForRuns,
} from './harness.mjs';

// The native tool's console output, byte for byte, as [stream, text] in
// the order it writes them.
const ok = (stem) => [['stdout', `Result will be stored in ${stem}.fr\r\nOk.\r\n\r\n`]];
// The announcement's line end follows the failure report.
const nameInUse = (stem) => [
    ['stdout', `Result will be stored in ${stem}.fr`],
    ['stderr', `\r\ntolvane(20) : run-time error F6413: OPEN(${stem})\r\n- the name is already in use: ` +
               'it names the listing\'s file or device, or a stream or pipe of the tool\'s own\r\n'],
    ['stdout', '\r\n'],
];
// `tolvane con.x < sample.lst`: the sample's lines on the console.
const sampleOnConsole = [['stdout', 'Result will be stored in con.fr\r\n' +
    '     PROGRAM HELLO\r\n' +
    '     Print a greeting and stop.\r\n' +
    '     WRITE (*,*) \'Hello, world\'\r\n' +
    '\r\n' +
    '     STOP\r\n' +
    '     END\r\n' +
    'Ok.\r\n\r\n']];

/// The argument the page types for a file: its name before its last full
/// stop, with ".x".
function typed(fileName) {
    const stop = fileName.lastIndexOf('.');
    return (stop < 0 ? fileName : fileName.slice(0, stop)) + '.x';
}

/// Checks the section of one run against what the tool must show:
/// {file, note (a string, or a list of patterns), console ([stream, text]
/// as written), status, result (the result's name, or null)}.
function checkRun(run, want) {
    const where = `the run of ${want.file}`;
    if (!run) {
        fail(`${where}: no section`);
        return false;
    }
    let right = expectEqual(`${where}: state`, run.state, 'done');
    right = expectEqual(`${where}: heading`, run.heading, `tolvane ${typed(want.file)}`) && right;
    if (typeof want.note === 'string') {
        right = expectEqual(`${where}: note`, run.note, want.note) && right;
    } else {
        for (const pattern of want.note) {
            right = check(pattern.test(run.note ?? ''),
                          `${where}: note ${JSON.stringify(run.note)} does not match ${pattern}`) && right;
        }
    }
    right = check(run.hasProgress, `${where}: no progress element`) && right;
    const text = want.console.map(([, piece]) => piece).join('');
    right = expectEqual(`${where}: console text`, run.console, text) && right;
    right = expectEqual(`${where}: console streams`, JSON.stringify(run.spans),
                        JSON.stringify(want.console)) && right;
    right = expectEqual(`${where}: status`, run.status, want.status) && right;
    right = expectEqual(`${where}: reasons`, JSON.stringify(run.reasons), '[]') && right;
    const results = run.results.map((r) => r.download);
    right = expectEqual(`${where}: result links`, JSON.stringify(results),
                        JSON.stringify(want.result ? [want.result] : [])) && right;
    for (const link of run.results) {
        right = check(link.href.startsWith('blob:'),
                      `${where}: result link ${JSON.stringify(link.href)} is no blob:`) && right;
    }
    return right;
}

/// Downloads the result of `want.file` for real and compares its bytes.
async function checkDownload(context, page, want, expected) {
    const saved = await context.downloads.result(page, want.file);
    expectEqual(`the download of ${want.file}: name`, saved.name, want.result);
    if (!fs.existsSync(saved.file)) {
        const there = fs.readdirSync(path.dirname(saved.file));
        fail(`the download of ${want.file}: no file ${saved.file} (${JSON.stringify(there)})`);
        return null;
    }
    const bytes = fs.readFileSync(saved.file);
    expectBytes(`the download of ${want.file}`, bytes, expected);
    return bytes;
}

/// Converts `files` (paths) in one choice and checks each run against
/// `wants` (as checkRun's, with `expected`, the result's bytes).
async function convertAndCheck(context, page, files, wants) {
    context.stage(`converting ${files.length} file(s)`);
    await choose(page, files);
    await waitForRuns(page, files.length);
    const runs = await readRuns(page);
    expectEqual('the files of the sections, in choice order', JSON.stringify(runs.map((r) => r.file)),
                JSON.stringify(wants.map((w) => w.file)));
    context.stage('downloading the results');
    const downloaded = [];
    for (const want of wants) {
        const run = runs.find((r) => r.file === want.file);
        if (checkRun(run, want) && want.result) {
            downloaded.push(await checkDownload(context, page, want, want.expected));
        }
    }
    return downloaded;
}

/// Converts the listings of `all` ({path, want}) in choices of a few at a
/// time, each in a tab of its own: a tab may start only ten downloads
/// before the browser asks the user whether it may start more.
async function convertCorpus(context, all) {
    const batch = 8;
    for (let first = 0; first < all.length; first += batch) {
        const some = all.slice(first, first + batch);
        const page = await context.openPage();
        await convertAndCheck(context, page, some.map((c) => c.path), some.map((c) => c.want));
        await page.close();
    }
}

/// The cases of a directory of listings: NAME.lst with NAME.expected.fr.
function corpusCases(directory) {
    const listings = fs.readdirSync(directory).filter((f) => f.endsWith('.lst')).sort();
    check(listings.length > 0, `no listings in ${directory}`);
    return listings.map((listing) => {
        const stem = listing.slice(0, -'.lst'.length);
        const expectedFile = path.join(directory, `${stem}.expected.fr`);
        check(fs.existsSync(expectedFile), `${listing} has no ${stem}.expected.fr beside it`);
        return {
            path: path.join(directory, listing),
            want: {file: listing, note: '', console: ok(stem), status: '0', result: `${stem}.fr`,
                   expected: fs.existsSync(expectedFile) ? fs.readFileSync(expectedFile) : Buffer.alloc(0)},
        };
    });
}

/// Makes listings of `sources` (repository files) with make_corpus.
function makeListings(context, sources) {
    const directory = context.dirs.work;
    execFileSync(process.execPath, [context.options.makeCorpus, directory,
                                    ...sources.map((s) => path.join(context.options.sourceDir, s))],
                 {stdio: ['ignore', 'ignore', 'inherit'], timeout: 60000});
    return directory;
}

function sampleFiles(context) {
    const examples = path.join(context.options.sourceDir, 'examples');
    return {listing: path.join(examples, 'sample.lst'),
            expected: fs.readFileSync(path.join(examples, 'sample.expected.fr'))};
}

/// A copy of the sample listing under another name, in the scratch directory.
function sampleAs(context, name) {
    const copy = path.join(context.dirs.files, name);
    fs.copyFileSync(sampleFiles(context).listing, copy);
    return copy;
}

const cases = {
    /// The sample listing, chosen: its section, and its result downloaded.
    async sample(context) {
        const page = await context.openPage();
        const sample = sampleFiles(context);
        await convertAndCheck(context, page, [sample.listing], [
            {file: 'sample.lst', note: '', console: ok('sample'), status: '0', result: 'sample.fr',
             expected: sample.expected},
        ]);
    },

    /// Every listing of the corpus directory, a few chosen at once.
    async corpus(context) {
        const directory = context.options.corpusDir;
        if (!directory || !fs.statSync(directory, {throwIfNoEntry: false})?.isDirectory()) {
            throw new Skip(`no corpus directory ${directory} (set TOLVANE_CORPUS_DIR)`);
        }
        const all = corpusCases(directory);
        await convertCorpus(context, all);
        console.log(`${all.length} listings of ${directory}`);
    },

    /// Listings that make_corpus lays out from the repository's own text.
    async made_corpus(context) {
        context.stage('making listings');
        const directory = makeListings(context, ['README.md', 'LICENSE', 'man/tolvane.1', 'CMakeLists.txt']);
        const all = corpusCases(directory);
        expectEqual('the listings made', all.length, 4);
        await convertCorpus(context, all);
    },

    /// Names the tool reads under another name, or takes for a device.
    async names(context) {
        const page = await context.openPage();
        const sample = sampleFiles(context);
        // A device word for the stem: the tool refuses to open the result
        // under it.
        const refused = ['prn', 'err', 'user', 'lpt1', 'com1', 'aux', 'line'].map((word) => (
            {file: `${word}.lst`, note: [new RegExp(`"${word}"`), /device/], console: nameInUse(word),
             status: '1', result: null}));
        const wants = [
            // The argument PAYROLL_2024.x is cut to 12 characters without a
            // full stop: the stem is its first 8.
            {file: 'PAYROLL_2024.LST', note: [/PAYROLL_\.lst/, /PAYROLL_2024\.LST/], console: ok('PAYROLL_'),
             status: '0', result: 'PAYROLL_.fr', expected: sample.expected},
            {file: 'con.lst', note: [/"con"/, /console/], console: sampleOnConsole, status: '0',
             result: null},
            {file: 'nul.lst', note: [/"nul"/, /null device/], console: ok('nul'), status: '0', result: null},
            ...refused,
        ];
        await convertAndCheck(context, page, wants.map((w) => sampleAs(context, w.file)), wants);
    },

    /// Two listings of different text in one choice: two runs, two results.
    async two_at_once(context) {
        const page = await context.openPage();
        const sample = sampleFiles(context);
        const [license] = corpusCases(makeListings(context, ['LICENSE']));
        const [first, second] = await convertAndCheck(context, page, [sample.listing, license.path], [
            {file: 'sample.lst', note: '', console: ok('sample'), status: '0', result: 'sample.fr',
             expected: sample.expected},
            license.want,
        ]);
        check(first && second && Buffer.compare(first, second) !== 0, 'the two downloads are the same bytes');
    },

    /// No request of any kind once the page is ready: not for a
    /// conversion, not for a download, neither from the page nor from its
    /// worker. The page asks for nothing but itself, and its worker's
    /// script from the blob: address it makes while its script runs; the
    /// browser may fetch that script just after the load event, since a
    /// worker's start does not hold the event back, and the page is ready
    /// when its worker runs (data-ready on its root). Every other request
    /// fails the test, whenever it comes: the order in which the browser
    /// reports a request and the load event need not be the order they
    /// came in. A request that the page's policy refuses is never made,
    /// but the browser logs it as an error, which fails every test
    /// (harness.mjs).
    async requests(context) {
        const page = await context.newPage();
        const requests = [];
        // page.on('request') reports the page's worker's requests too; the
        // control below shows that it does.
        page.on('request', (request) => requests.push({url: request.url(), type: request.resourceType()}));
        await page.goto(context.pageUrl, {waitUntil: 'load', timeout: 0});
        await page.waitForFunction(() => document.documentElement.dataset.ready === 'true',
                                   {timeout: 0, polling: 10});
        const beforeReady = requests.length;

        const facts = await page.evaluate(() => ({
            policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? null,
            privacy: document.getElementById('privacy')?.textContent ?? null,
        }));
        check(/(^|;)\s*default-src 'none'\s*(;|$)/.test(facts.policy ?? ''),
              `the page's security policy is not default-src 'none': ${JSON.stringify(facts.policy)}`);
        check(/files stay on this machine/i.test((facts.privacy ?? '').replace(/\s+/g, ' ')),
              `#privacy does not say that the files stay on this machine: ${JSON.stringify(facts.privacy)}`);

        const sample = sampleFiles(context);
        await convertAndCheck(context, page, [sample.listing], [
            {file: 'sample.lst', note: '', console: ok('sample'), status: '0', result: 'sample.fr',
             expected: sample.expected},
        ]);
        // Whatever a conversion or a download would still ask for.
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const workers = page.workers().map((w) => w.url());
        const schemes = workers.map((url) => url.slice(0, 'blob:'.length));
        expectEqual('the requests once the page was ready', JSON.stringify(requests.slice(beforeReady)), '[]');
        if (expectEqual('the page\'s workers', JSON.stringify(schemes), '["blob:"]')) {
            expectEqual('the requests', JSON.stringify(requests), JSON.stringify([
                {url: context.pageUrl, type: 'document'}, {url: workers[0], type: 'script'}]));
        }

        // The control: a worker's request is seen, in a tab with no policy.
        context.stage('checking that a worker\'s request is seen');
        const control = await context.browser.newPage();
        const seen = [];
        control.on('request', (request) => seen.push(request.url()));
        await control.evaluate(() => {
            const source = 'fetch("data:text/plain,control").then(() => postMessage("done"))';
            const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
            return new Promise((resolve) => { worker.onmessage = resolve; });
        });
        for (let wait = 0; wait < 100 && !seen.includes('data:text/plain,control'); ++wait) {
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        check(seen.includes('data:text/plain,control'),
              `a worker's request was not seen, so no worker's would be: ${JSON.stringify(seen)}`);
    },

    /// A file dropped on the page converts as one chosen.
    async drop(context) {
        const page = await context.openPage();
        const sample = sampleFiles(context);
        const bytes = fs.readFileSync(sample.listing).toString('base64');
        context.stage('dropping a file');
        const handled = await page.evaluate((base64) => {
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], 'dropped.lst'));
            const target = document.getElementById('drop');
            const send = (type) => !target.dispatchEvent(
                new DragEvent(type, {bubbles: true, cancelable: true, dataTransfer: transfer}));
            // The browser opens a dropped file itself unless the page
            // cancels both events.
            return {dragover: send('dragover'), drop: send('drop')};
        }, bytes);
        expectEqual('dragover and drop cancelled by the page', JSON.stringify(handled),
                    JSON.stringify({dragover: true, drop: true}));
        await waitForRuns(page, 1);
        const [run] = await readRuns(page);
        const want = {file: 'dropped.lst', note: '', console: ok('dropped'), status: '0',
                      result: 'dropped.fr', expected: sample.expected};
        if (checkRun(run, want)) await checkDownload(context, page, want, want.expected);
    },

    /// A result past what the browser can hold: the tool's write fails as
    /// on a full disk, the page says that the browser ran out of room, and
    /// it offers nothing to download, never part of a result. The browser
    /// is made to run out: in the page's worker, a copy of `smallest`
    /// bytes or more finds no memory once 256 KiB of them are kept. The
    /// result's writes are of 128 KiB, and the tool makes a failed one
    /// again 1 KiB at a time; the console's copies and the names' are
    /// smaller than 1 KiB. Where only the large copies fail, the small ones
    /// take the rest, and the result is whole.
    async no_room(context) {
        const sample = sampleFiles(context);
        const copies = 4096;
        const listing = path.join(context.dirs.files, 'big.lst');
        fs.writeFileSync(listing, Buffer.concat(Array(copies).fill(fs.readFileSync(sample.listing))));
        const expected = Buffer.concat(Array(copies).fill(sample.expected));
        check(expected.length > 3 * 128 * 1024, 'the result outgrows the room');
        const noRoom = [
            ['stdout', 'Result will be stored in big.fr'],
            ['stderr', '\r\ntolvane(28) : run-time error F6422: WRITE(big.fr)\r\n- no room for the data: ' +
                       'the device is full, or a quota or a file-size limit is reached\r\n'],
            ['stdout', '\r\n'],
        ];
        const cases = [
            {smallest: 1024, console: noRoom, status: '1', result: null, reasons: [
                'The browser has no room for more of the result: the conversion stopped, ' +
                'and there is nothing to download.']},
            {smallest: 64 * 1024, console: ok('big'), status: '0', result: 'big.fr', reasons: []},
        ];
        for (const c of cases) {
            context.stage(`converting with no room for copies of ${c.smallest} bytes or more`);
            const page = await context.newPage();
            await page.evaluateOnNewDocument((smallest) => {
                const limit = `{
                    const slice = Uint8Array.prototype.slice;
                    let room = 256 * 1024;
                    Uint8Array.prototype.slice = function (...range) {
                        const copy = slice.apply(this, range);
                        if (copy.length < ${smallest}) return copy;
                        if (copy.length > room) throw new RangeError('Array buffer allocation failed');
                        room -= copy.length;
                        return copy;
                    };
                }`;
                const PageBlob = window.Blob;
                window.Blob = class extends PageBlob {
                    constructor(parts, options) {
                        // The worker's source, which the page starts it from.
                        const worker = options?.type === 'text/javascript';
                        super(worker ? [...parts, '\n', limit] : parts, options);
                    }
                };
            }, c.smallest);
            await page.goto(context.pageUrl, {waitUntil: 'load', timeout: 0});
            await choose(page, [listing]);
            await waitForRuns(page, 1);
            const [run] = await readRuns(page);
            const want = {file: 'big.lst', note: '', console: c.console, status: c.status, result: c.result};
            const where = `with no room for copies of ${c.smallest} bytes`;
            expectEqual(`${where}: reasons`, JSON.stringify(run.reasons), JSON.stringify(c.reasons));
            run.reasons = [];
            if (checkRun(run, want) && c.result) await checkDownload(context, page, want, expected);
            await page.close();
        }
    },

    /// A listing of 256 MiB, the sample over and over: each listing line
    /// converts on its own, so its result is the sample's as often.
    async large(context) {
        const sample = sampleFiles(context);
        const listingBytes = fs.readFileSync(sample.listing);
        const copies = Math.ceil(256 * 1024 * 1024 / listingBytes.length);
        const batch = 4096;
        context.stage(`writing a listing of ${copies} copies of the sample`);
        const big = path.join(context.dirs.files, 'big.lst');
        const expectedHash = createHash('sha256');
        const out = fs.openSync(big, 'w');
        const listingBatch = Buffer.concat(Array(batch).fill(listingBytes));
        const resultBatch = Buffer.concat(Array(batch).fill(sample.expected));
        for (let done = 0; done < copies; done += batch) {
            const count = Math.min(batch, copies - done);
            fs.writeSync(out, listingBatch, 0, count * listingBytes.length);
            expectedHash.update(resultBatch.subarray(0, count * sample.expected.length));
        }
        fs.closeSync(out);
        const expectedSize = copies * sample.expected.length;

        const page = await context.openPage();
        // The progress values shown while the run runs, and when it began and ended.
        await page.evaluate(() => {
            const watch = window.tolvaneWatch = {values: [], chosen: null, done: null};
            document.addEventListener('change', () => { watch.chosen = performance.now(); }, {capture: true});
            new MutationObserver((records) => {
                for (const record of records) {
                    const section = record.target.closest('section.run');
                    if (record.target.tagName === 'PROGRESS' && section?.dataset.state === 'running') {
                        watch.values.push(record.target.value);
                    }
                    if (record.attributeName === 'data-state' && record.target.dataset.state === 'done') {
                        watch.done = performance.now();
                    }
                }
            }).observe(document.getElementById('runs'), {subtree: true, attributes: true,
                                                           attributeFilter: ['value', 'data-state']});
        });
        const mebibytes = copies * listingBytes.length / 1048576;
        context.stage(`converting ${mebibytes.toFixed(1)} MiB`);
        await choose(page, [big]);
        await waitForRuns(page, 1);
        const watch = await page.evaluate(() => window.tolvaneWatch);
        const [run] = await readRuns(page);
        const want = {file: 'big.lst', note: '', console: ok('big'), status: '0', result: 'big.fr'};
        const seconds = watch.chosen !== null && watch.done !== null ? (watch.done - watch.chosen) / 1000
                                                                     : NaN;
        console.log(`page: ${mebibytes.toFixed(0)} MiB in ${seconds.toFixed(1)} s`);
        const between = watch.values.filter((v) => v > 0 && v < 1);
        console.log(`progress shown at ${between.length} values between 0 and 1`);
        check(between.length > 0,
              `no progress between 0 and 1 shown while running: ${JSON.stringify(watch.values)}`);
        check(watch.values.every((v, i) => i === 0 || v >= watch.values[i - 1]),
              `the progress went back: ${JSON.stringify(watch.values)}`);
        if (!checkRun(run, want)) return;

        context.stage('downloading the result');
        const saved = await context.downloads.result(page, want.file);
        expectEqual('the download\'s name', saved.name, want.result);
        fs.rmSync(big);
        const size = fs.statSync(saved.file).size;
        expectEqual('the download\'s size', size, expectedSize);
        expectEqual('the download\'s SHA-256', await fileSha256(saved.file), expectedHash.digest('hex'));
        fs.rmSync(saved.file);
    },
};

const options = parseOptions(process.argv.slice(2));
if (!Object.hasOwn(cases, options.case)) {
    console.log(`FAIL: no case ${JSON.stringify(options.case)}; the cases: ${Object.keys(cases).join(', ')}`);
    process.exit(1);
}
await runTest(options, cases[options.case]);
