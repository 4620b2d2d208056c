// A calculation on every core: the page's main worker and, where it pays,
// helper workers, each with an engine of its own, exchanging only plain
// messages (no shared memory, so any static host serves the page).
//
// The estimate's rearrangements are one stream of the generator, which
// cannot be jumped ahead. The main worker runs the generator alone over
// runs of given lengths and hands back each run's starting state, a few
// integers; every worker (the main one too, when it has states enough in
// hand) counts runs from their states; the counts are exact integers, and
// the main worker finishes them into the answer a whole calculation gives,
// the same bytes for any split. The engine plans each calculation: the
// closed form, the exact count and an estimate settled without deciding
// any rearrangement are computed whole on the main worker.
//
// A short estimate stays on one worker: the main worker first counts runs
// of growing length, as the native estimate probes, and the rest is shared
// only where it would take long enough alone to pay for the helpers.
// Helpers start on first need and are kept for the next calculation.

// A run is about this much deciding: long beside a message's round trip
// and the engine's check of the fields (well under a millisecond), short
// enough that the last runs end together.
const runMilliseconds = 25;
// The probe's runs grow by this factor from the first length until one
// takes probeMilliseconds.
const probeFirstLength = 64;
const probeGrowth = 4;
const probeMilliseconds = 20;
// Sharing pays where the rest alone takes this long: waking helpers that
// are loaded costs a message, loading one about 40 ms and fourteen about
// 0.2 s (the main worker decides meanwhile).
const worthSharingMilliseconds = 150;
// Each worker that takes part has at least this much of the rest to do.
const leastShareMilliseconds = 4 * runMilliseconds;
// Starting states in hand, ahead of the runs being counted, per worker.
const statesAheadPerWorker = 3;

// The most workers the page uses: ?workers=N, else one per logical CPU.
// With ?workers=N every estimate the engine splits is shared among N
// workers once the probe has timed it, however short the rest, for the
// tests and the bench.
function workersAsked() {
  const asked = Number.parseInt(new URLSearchParams(globalThis.location?.search ?? '').get('workers') ?? '', 10);
  return Number.isInteger(asked) && asked >= 1 ? asked : null;
}

export const forcedWorkers = workersAsked();
export const mostWorkers = forcedWorkers ?? Math.max(1, navigator.hardwareConcurrency || 1);

export class EnginePool {
  // `script`: the workers' script. `onFailure(what)`: a helper failed
  // during a calculation; the caller ends it (cancel()) and starts afresh.
  constructor(script, onFailure) {
    this.script = script;
    this.onFailure = onFailure;
    this.main = null;
    this.helpers = [];  // { worker, ready, busy, run }
    this.job = null;
    this.nextId = 1;
  }

  // The main worker, whose messages the page hands on to take().
  attach(worker) {
    this.main = { worker, ready: true, busy: false, run: null };
  }

  // Computes the fields: `progress(done, total)` as it goes, and
  // `answer(answer, workers)` at the end, the answer a whole calculation
  // gives, with the number of workers that took part.
  calculate(fields, distribution, { progress, answer }) {
    this.job = {
      progress, answer, fields, distribution, started: performance.now(), waiting: new Map(),
      whole: false, r: 0, counted: 0, reached: 0, histogram: [], tookPart: new Set(),
    };
    this.ask(this.main, { kind: 'plan' }, (plan) => this.planned(plan));
  }

  // Ends the calculation in hand and every helper; a fresh main worker is
  // the caller's to attach.
  cancel() {
    this.job = null;
    for (const helper of this.helpers) {
      helper.worker.terminate();
    }
    this.helpers = [];
  }

  // A message of the main worker: true where it was the pool's.
  take(message) {
    return this.received(this.main, message);
  }

  // ---------------------------------------------------------- messages

  // `request` sent to `worker` with the job's fields; `then(answer,
  // milliseconds)` when it answers. `length`: the run it counts, if any.
  ask(worker, request, then, length = 0) {
    const { job } = this;
    const id = this.nextId++;
    job.waiting.set(id, { then, sent: performance.now() });
    worker.busy = true;
    worker.asked = id;
    worker.run = { done: 0, length };
    worker.worker.postMessage({ id, fields: job.fields, distribution: job.distribution, ...request });
  }

  received(worker, message) {
    if (message.type === 'answer' && message.id === worker.asked) {
      // Free again, also where the answer belongs to a calculation that
      // has ended: a worker answers its requests in turn.
      worker.busy = false;
      worker.run = null;
    }
    const { job } = this;
    if (!job || !job.waiting.has(message.id)) {
      return false;
    }
    if (message.type === 'progress') {
      if (job.whole) {
        job.progress(message.done, message.total);
      } else {
        worker.run.done = Math.min(message.done, worker.run.length);
        this.tell();
      }
      return true;
    }
    if (message.type !== 'answer') {
      return false;
    }
    const asked = job.waiting.get(message.id);
    job.waiting.delete(message.id);
    if (message.answer.failure && (message.kind === 'states' || message.kind === 'run')) {
      // No memory for a part: the calculation is lost as a whole one is.
      this.end({ failure: message.answer.failure });
      return true;
    }
    asked.then(message.answer, performance.now() - asked.sent);
    return true;
  }

  end(answer) {
    const { job } = this;
    this.job = null;
    job.answer(answer, Math.max(1, job.tookPart.size));
  }

  // The rearrangements counted, and those of the runs being counted.
  tell() {
    const { job } = this;
    let done = job.counted;
    for (const worker of [this.main, ...this.helpers]) {
      done += worker.run?.done ?? 0;
    }
    job.progress(done, job.r);
  }

  // ---------------------------------------------------------- the plan

  planned(plan) {
    const { job } = this;
    if (!plan.split || mostWorkers === 1) {
      job.whole = true;
      job.tookPart.add(this.main);
      this.ask(this.main, { kind: 'calculate' }, (answer) => this.end(answer));
      return;
    }
    job.r = plan.r;
    job.histogram = new Array(plan.depths).fill(0);
    // The states produced: the rearrangements their runs hold, and the
    // state after the last of them.
    job.produced = 0;
    job.frontier = plan.start;
    job.progress(0, job.r);
    this.probe(probeFirstLength);
  }

  // A run of `length` counted on `worker` from `start`.
  count(worker, start, length, then) {
    const { job } = this;
    this.ask(worker, { kind: 'run', message: { start, rearrangements: length } }, (run, milliseconds) => {
      job.counted += run.rearrangements;
      job.reached += run.reached;
      run.depth_distribution.forEach((n, k) => { job.histogram[k] += n; });
      job.tookPart.add(worker);
      this.tell();
      then(run, milliseconds);
    }, length);
  }

  // Runs of growing length on the main worker, each from the state the
  // last one left, until one is long enough to time; then the rest alone
  // or shared.
  probe(length) {
    const { job } = this;
    const now = Math.min(length, job.r - job.produced);
    job.produced += now;
    this.count(this.main, job.frontier, now, (run, milliseconds) => {
      job.frontier = run.after;
      const rest = job.r - job.produced;
      if (rest === 0) {
        this.finish();
        return;
      }
      if (milliseconds < probeMilliseconds) {
        this.probe(length * probeGrowth);
        return;
      }
      const restMilliseconds = rest * (milliseconds / now);
      const workers = forcedWorkers
        ?? Math.min(mostWorkers, Math.floor(restMilliseconds / leastShareMilliseconds));
      if (!forcedWorkers && (restMilliseconds < worthSharingMilliseconds || workers < 2)) {
        job.produced = job.r;
        this.count(this.main, job.frontier, rest, () => this.finish());
        return;
      }
      this.share(workers, milliseconds / now);
    });
  }

  // ---------------------------------------------------------- sharing

  // The rest among `workers`, the main one among them, in runs of about
  // runMilliseconds at `perRearrangement` milliseconds each.
  share(workers, perRearrangement) {
    const { job } = this;
    job.runLength = Math.max(1, Math.round(runMilliseconds / perRearrangement));
    job.statesAhead = statesAheadPerWorker * workers;
    job.states = [];  // { start, length }: produced, not yet counted
    job.producing = false;
    while (this.helpers.length < workers - 1) {
      this.startHelper();
    }
    job.sharing = this.helpers.slice(0, workers - 1);
    this.dispatch();
  }

  startHelper() {
    const helper = { worker: new Worker(this.script), ready: false, busy: false, run: null };
    const failed = (what) => {
      if (this.job) {
        this.onFailure(what);
      } else {
        helper.worker.terminate();
        this.helpers = this.helpers.filter((h) => h !== helper);
      }
    };
    helper.worker.onmessage = (event) => {
      const message = event.data;
      if (message.type === 'ready') {
        helper.ready = true;
        this.dispatch();
      } else if (message.type === 'failure') {
        failed(`The engine failed: ${message.message}`);
      } else {
        this.received(helper, message);
      }
    };
    helper.worker.onerror = () => failed('The engine stopped unexpectedly');
    this.helpers.push(helper);
  }

  // Every idle worker given its next part: the main one produces states
  // while fewer than statesAhead are in hand, and counts a run as the
  // helpers do only while there are more in hand than the helpers take;
  // once every run is counted, the main one finishes.
  dispatch() {
    const { job } = this;
    if (!job?.sharing || job.finishing) {
      return;
    }
    const main = this.main;
    if (!main.busy && job.states.length < job.statesAhead && job.produced < job.r) {
      this.produce();
    }
    const ready = job.sharing.filter((helper) => helper.ready);
    for (const helper of ready) {
      if (!helper.busy && job.states.length > 0) {
        this.count(helper, ...this.nextState(), () => this.dispatch());
      }
    }
    if (!main.busy && job.states.length > 0 && (job.produced === job.r || job.states.length > ready.length)) {
      this.count(main, ...this.nextState(), () => this.dispatch());
    }
    if (job.counted === job.r) {
      this.finish();
    }
  }

  nextState() {
    const { start, length } = this.job.states.shift();
    return [start, length];
  }

  produce() {
    const { job } = this;
    const runs = [];
    for (let planned = job.produced; runs.length < job.statesAhead - job.states.length && planned < job.r;) {
      runs.push(Math.min(job.runLength, job.r - planned));
      planned += runs[runs.length - 1];
    }
    const from = job.frontier;
    job.produced += runs.reduce((a, b) => a + b, 0);
    this.ask(this.main, { kind: 'states', message: { from, runs } }, (answer) => {
      let start = from;
      answer.states.forEach((after, i) => {
        job.states.push({ start, length: runs[i] });
        start = after;
      });
      job.frontier = start;
      this.dispatch();
    });
  }

  finish() {
    const { job } = this;
    job.finishing = true;
    const counts = {
      reached: job.reached, rearrangements: job.counted, depth_distribution: job.histogram,
      threads: Math.max(1, job.tookPart.size),
    };
    const seconds = (performance.now() - job.started) / 1000;
    this.ask(this.main, { kind: 'finish', message: counts, seconds }, (answer) => this.end(answer));
  }
}
