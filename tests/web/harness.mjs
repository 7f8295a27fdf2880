// What every whole-page test of tolvane.html shares: its options, a
// browser of its own in a scratch directory of its own, a time limit that
// ends the test (and the browser) with a message, the page's runs as data,
// real downloads, and exact comparisons that print escaped bytes.
//
//     node page_test.mjs CASE --page=FILE --source-dir=DIR --corpus-dir=DIR
//         --make-corpus=FILE --node-modules=DIR --time-limit=SECONDS
//
// A test that cannot run here (no browser, no puppeteer-core) prints
// "skipped: REASON" and exits with 77, which ctest counts as skipped.
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

export const k_skipped = 77;

/// The test's options, from its command line.
export function parseOptions(argv) {
    const options = {case: argv[0]};
    for (const argument of argv.slice(1)) {
        const match = /^--([a-z-]+)=(.*)$/s.exec(argument);
        if (!match) throw new Error(`unknown argument ${JSON.stringify(argument)}`);
        options[match[1].replace(/-([a-z])/g, (_, letter) => letter.toUpperCase())] = match[2];
    }
    for (const needed of ['page', 'sourceDir', 'nodeModules', 'timeLimit']) {
        const flag = needed.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
        if (!options[needed]) throw new Error(`no --${flag}= given`);
    }
    options.timeLimit = Number(options.timeLimit);
    return options;
}

/// Ends the test as skipped, with its reason.
export class Skip extends Error {}

/// The browser to drive: $CHROMIUM, else the first of the usual names on PATH.
function findBrowser() {
    if (process.env.CHROMIUM) {
        // A browser named on purpose must be there: no skip for a typing error.
        try {
            fs.accessSync(process.env.CHROMIUM, fs.constants.X_OK);
        } catch {
            throw new Error(`CHROMIUM=${process.env.CHROMIUM} names no program to run`);
        }
        return process.env.CHROMIUM;
    }
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
        for (const directory of (process.env.PATH ?? '').split(path.delimiter)) {
            if (!directory) continue;
            const candidate = path.join(directory, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                if (fs.statSync(candidate).isFile()) return candidate;
            } catch {
                // not here
            }
        }
    }
    throw new Skip('no browser found (set CHROMIUM, or install chromium)');
}

/// The failures found so far: a test goes on after a mismatch, so that one
/// run shows every case that differs.
const failures = [];
export function fail(message) {
    failures.push(message);
    console.log(`FAIL: ${message}`);
}
export function check(condition, message) {
    if (!condition) fail(message);
    return condition;
}
export function expectEqual(what, actual, expected) {
    if (actual === expected) return true;
    fail(`${what}:\n  expected ${JSON.stringify(expected)}\n  actual   ${JSON.stringify(actual)}`);
    return false;
}

/// Compares two byte strings exactly; a mismatch shows where, with the
/// bytes around it escaped.
export function expectBytes(what, actual, expected) {
    if (Buffer.compare(actual, expected) === 0) return true;
    let at = 0;
    while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
    const from = Math.max(0, at - 24);
    const excerpt = (bytes) => JSON.stringify(bytes.subarray(from, at + 40).toString('latin1'));
    fail(`${what}: ${actual.length} bytes, ${expected.length} expected, first difference at byte ${at}\n` +
         `  expected from byte ${from}: ${excerpt(expected)}\n` +
         `  actual from byte ${from}:   ${excerpt(actual)}`);
    return false;
}

/// The SHA-256 of a file, read as a stream.
export async function fileSha256(file) {
    const hash = createHash('sha256');
    for await (const chunk of fs.createReadStream(file, {highWaterMark: 1 << 20})) hash.update(chunk);
    return hash.digest('hex');
}

/// What the page shows of every run, in the order of its sections.
export async function readRuns(page) {
    return page.$$eval('#runs > section.run', (sections) => sections.map((section) => {
        const texts = (selector) => [...section.querySelectorAll(selector)].map((e) => e.textContent);
        const pre = section.querySelector('pre.console');
        return {
            file: section.dataset.file ?? null,
            state: section.dataset.state ?? null,
            status: section.dataset.status ?? null,
            heading: section.querySelector('h2')?.textContent ?? null,
            note: section.querySelector('p.note')?.textContent ?? null,
            hasProgress: section.querySelector('progress') !== null,
            console: pre?.textContent ?? null,
            // The console text as the two streams' spans hold it, in the
            // order written: [stream, text], a stream's neighbouring spans
            // taken as one.
            spans: [...(pre?.querySelectorAll(':scope > span.stdout, :scope > span.stderr') ?? [])].reduce(
                (spans, span) => {
                    const stream = span.className;
                    if (spans.length > 0 && spans.at(-1)[0] === stream) spans.at(-1)[1] += span.textContent;
                    else spans.push([stream, span.textContent]);
                    return spans;
                }, []),
            results: [...section.querySelectorAll('a.result')].map(
                (a) => ({download: a.download, href: a.href})),
            reasons: texts('p.reason'),
        };
    }));
}

/// Waits until the page has `count` runs, all of them done.
export async function waitForRuns(page, count) {
    await page.waitForFunction((n) => {
        const sections = document.querySelectorAll('#runs > section.run');
        return sections.length === n && [...sections].every((s) => s.dataset.state === 'done');
    }, {timeout: 0, polling: 50}, count);
}

/// Chooses files in the page's file input, as a user does.
export async function choose(page, files) {
    const input = await page.$('#choose');
    await input.uploadFile(...files);
    await input.dispose();
}

/// Downloads through the browser itself, into the scratch directory.
class Downloads {
    constructor(session, directory) {
        this.session = session;
        this.directory = directory;
        this.begun = [];     // waiters for the next download to begin
        this.ends = new Map();  // guid: its end, or a waiter for it
        session.on('Browser.downloadWillBegin', (event) => {
            const waiter = this.begun.shift();
            if (waiter) waiter(event);
            else fail(`a download began unasked: ${JSON.stringify(event)}`);
        });
        session.on('Browser.downloadProgress', (event) => {
            if (event.state === 'inProgress') return;
            const waiter = this.ends.get(event.guid);
            this.ends.set(event.guid, event);
            if (typeof waiter === 'function') waiter(event);
        });
    }

    static async start(browser, directory) {
        const session = await browser.target().createCDPSession();
        const downloads = new Downloads(session, directory);
        await session.send('Browser.setDownloadBehavior',
                           {behavior: 'allow', downloadPath: directory, eventsEnabled: true});
        return downloads;
    }

    /// Clicks `link` and waits for the browser to save what it leads to:
    /// {name, file}, the name the browser gave it and where it is.
    async click(link) {
        const begun = new Promise((resolve) => this.begun.push(resolve));
        await link.click();
        const {guid, suggestedFilename} = await begun;
        const end = await new Promise((resolve) => {
            const known = this.ends.get(guid);
            if (known) resolve(known);
            else this.ends.set(guid, resolve);
        });
        if (end.state !== 'completed') {
            throw new Error(`the download of ${suggestedFilename} ended ${end.state}`);
        }
        // The browser says where it put the file; it puts it under the
        // name it suggested unless a file of that name is there already.
        return {name: suggestedFilename, file: end.filePath ?? path.join(this.directory, suggestedFilename)};
    }

    /// Downloads the result of the section of `fileName`.
    async result(page, fileName) {
        const links = await page.$$('#runs > section.run a.result');
        for (const link of links) {
            const owner = await link.evaluate((a) => a.closest('section.run').dataset.file);
            if (owner === fileName) return this.click(link);
        }
        throw new Error(`no a.result in the section of ${fileName}`);
    }
}

/// Runs one test: a fresh browser, profile and scratch directory, all gone
/// afterwards; the test's own time limit; the exit status for ctest.
export async function runTest(options, body) {
    let browser = null;
    let browserPid = null;
    let scratch = null;
    let stage = 'starting';
    const started = performance.now();

    const killBrowser = () => {
        if (browserPid === null) return;
        // The browser leads a process group of its own (puppeteer starts
        // it detached): the group holds every process it started.
        try {
            process.kill(-browserPid, 'SIGKILL');
        } catch {
            // gone already
        }
        browserPid = null;
    };
    // The browser's crash handlers leave its process group; they name
    // the scratch directory (their database is in its config directory).
    const killLeftovers = () => {
        if (scratch === null || !fs.existsSync('/proc')) return;
        for (const pid of fs.readdirSync('/proc').filter((name) => /^[0-9]+$/.test(name))) {
            if (Number(pid) === process.pid) continue;
            let commandLine = '';
            try {
                commandLine = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
            } catch {
                continue;
            }
            if (!commandLine.includes(scratch)) continue;
            try {
                process.kill(Number(pid), 'SIGKILL');
            } catch {
                // gone already
            }
        }
    };
    const removeScratch = () => {
        if (scratch === null) return;
        fs.rmSync(scratch, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
        scratch = null;
    };
    const abandon = (status, message) => {
        console.log(message);
        killBrowser();
        killLeftovers();
        removeScratch();
        process.exit(status);
    };
    for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
        process.on(signal, () => abandon(1, `FAIL: ended by ${signal} while ${stage}`));
    }
    const timer = setTimeout(() => {
        abandon(1, `FAIL: no end within the test's time limit of ${options.timeLimit} s, while ${stage}`);
    }, options.timeLimit * 1000);

    let status = 0;
    try {
        const puppeteerAt = path.join(options.nodeModules, 'puppeteer-core');
        if (!fs.existsSync(path.join(puppeteerAt, 'package.json'))) {
            throw new Skip(`no puppeteer-core in ${options.nodeModules} ` +
                           '(run npm ci at the repository\'s root)');
        }
        const executablePath = findBrowser();
        const puppeteer = (await import(pathToFileURL(
            path.join(puppeteerAt, 'lib/esm/puppeteer/puppeteer-core.js')).href)).default;

        scratch = fs.mkdtempSync(path.join(os.tmpdir(), `tolvane-web-${options.case}-`));
        const dirs = {};
        for (const name of ['profile', 'config', 'downloads', 'files', 'work']) {
            dirs[name] = path.join(scratch, name);
            fs.mkdirSync(dirs[name]);
        }

        stage = `starting ${executablePath}`;
        const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                      '--disable-component-update', '--disable-sync'];
        // The sandbox needs an ordinary user; root runs the browser without.
        if (process.getuid?.() === 0) args.push('--no-sandbox');
        browser = await puppeteer.launch({
            executablePath, headless: true, args, userDataDir: dirs.profile, pipe: true,
            // What the browser keeps outside its profile (its crash
            // handler's database, its caches) stays in the scratch directory.
            env: {...process.env, XDG_CONFIG_HOME: dirs.config, XDG_CACHE_HOME: dirs.config},
            // The test's own handlers kill the browser on a signal.
            handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
            timeout: options.timeLimit * 1000, protocolTimeout: options.timeLimit * 1000,
        });
        browserPid = browser.process().pid;

        const pageErrors = [];
        const context = {
            options, dirs, browser,
            stage(text) {
                stage = text;
                console.log(`${((performance.now() - started) / 1000).toFixed(1)} s: ${text}`);
            },
            pageUrl: pathToFileURL(path.resolve(options.page)).href,
            /// A new tab whose errors fail the test: what the page throws,
            /// and what it or its worker logs as an error, as the browser
            /// does for a request that the page's policy refuses.
            async newPage() {
                const page = await browser.newPage();
                page.on('pageerror', (error) => pageErrors.push(`the page threw: ${error.message ?? error}`));
                page.on('console', (message) => {
                    if (message.type() === 'error') pageErrors.push(`the page logged: ${message.text()}`);
                });
                page.on('workercreated', (worker) => {
                    worker.client.on('Log.entryAdded', ({entry}) => {
                        if (entry.level !== 'error') return;
                        pageErrors.push(`the page's worker logged: ${entry.text}`);
                    });
                    // The browser sends what the worker logged before.
                    worker.client.send('Log.enable').catch(() => {});
                });
                return page;
            },
            /// A new tab with the page loaded.
            async openPage() {
                const page = await context.newPage();
                await page.goto(context.pageUrl, {waitUntil: 'load', timeout: 0});
                return page;
            },
            downloads: await Downloads.start(browser, dirs.downloads),
        };
        await body(context);
        for (const error of pageErrors) fail(error);
        if (failures.length > 0) status = 1;
    } catch (error) {
        if (error instanceof Skip) {
            console.log(`skipped: ${error.message}`);
            status = k_skipped;
        } else {
            console.log(`FAIL: while ${stage}: ${error?.stack ?? error}`);
            status = 1;
        }
    } finally {
        stage = 'closing the browser';
        if (browser) {
            // A browser that does not close in time is killed.
            const closed = browser.close().catch(() => {});
            await Promise.race([closed, new Promise((resolve) => setTimeout(resolve, 5000))]);
        }
        killBrowser();
        killLeftovers();
        removeScratch();
        clearTimeout(timer);
    }
    if (status === 0) console.log(`passed in ${((performance.now() - started) / 1000).toFixed(1)} s`);
    if (failures.length > 0) console.log(`${failures.length} failure(s)`);
    process.exit(status);
}
