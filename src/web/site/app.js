// The page: fields checked by the engine as they are typed, a calculation
// run in the worker with its progress, and the results, kept in the
// browser until they are cleared. The fields are the engine's: each is
// the form's control of that name, with its messages in the element
// NAME-error. A passage, where one is given instead of counts, is read by
// the engine as it is typed, drawn, and fills the counts fields: its
// calculation is that of the counts it stands for.
// Its structure's search may take long on a long passage, so a worker of
// its own reads it, and is ended when a newer passage is typed meanwhile.
import { drawPassageDiagram, levelText, svgFileText } from './arcs.js';
import { depthSummary, drawDepthChart, fillDepthTable } from './chart.js';
import { EnginePool } from './engine_pool.js';

const $ = (id) => document.getElementById(id);

const form = $('form');
const computeButton = $('compute');
const cancelButton = $('cancel');
const progressBar = $('progress');
const statusLine = $('status');

let worker = null;
let engineFields = null;  // the engine's field names, once it has loaded
let nextId = 1;
let latestCheck = 0;
let checkedFields = null;  // the fields of the latest check
// The description (counts and d) for which the user set the depth
// distribution's checkbox; for any other the engine's advice sets it.
let distributionChoice = null;
let running = null;  // { started, fields, shown, passage, timer }: the calculation in hand
let engineReady = false;  // the current worker's engine has loaded
// The first engine tells that it is ready; a fresh one after Cancel or a
// failure leaves the status line saying what happened.
let announceReady = true;
let csvHeader = '';
const history = [];  // { fields, answer, passage }, oldest first; kept in storage
let shownResult = null;  // { key, fields }: what the result section shows
// The engine's reading of the passage boxes: the inputs it was given (as
// passageKey makes them) and its answer.
let passageRead = null;
let latestPassage = 0;
let passageTimer = 0;
let runWhenRead = false;  // Compute was asked before the passage was read
let passageWorker = null;
let passageReading = null;  // { id }: the latest read sent to the passage worker
let passageWorkerReady = false;

// ------------------------------------------------------------ the worker

// The calculations run on the main worker and, where they pay, on the
// pool's helpers; checks run on the main worker.
const pool = new EnginePool('worker.js', (what) => replaceWorker(what));

function startWorker() {
  engineReady = false;
  worker = new Worker('worker.js');
  worker.onmessage = (event) => onWorkerMessage(event.data);
  worker.onerror = () => replaceWorker('The engine stopped unexpectedly');
  pool.attach(worker);
}

// An engine that failed mid-call may be left in any state: a fresh one.
// One that never loaded would fail again, so it is not started again.
function replaceWorker(what) {
  if (running) {
    finishRun();
  }
  pool.cancel();
  worker.terminate();
  if (!engineReady) {
    if (form.dataset.opened !== 'file') {  // from_file.js has said why
      statusLine.textContent = `${what}: the engine could not be loaded. Reload the page to try again.`;
    }
    return;
  }
  statusLine.textContent = `${what}. It has been started again.`;
  announceReady = false;
  startWorker();
  requestCheck();
}

function request(kind, fields, distribution = false) {
  const id = nextId++;
  worker.postMessage({ id, kind, fields, distribution });
  return id;
}

function startPassageWorker() {
  passageWorkerReady = false;
  passageWorker = new Worker('worker.js');
  passageWorker.onmessage = (event) => onPassageMessage(event.data);
  passageWorker.onerror = () => passageFailed('the engine stopped unexpectedly');
}

// The passage's reads run in a worker of their own, so that a passage
// is read and drawn while a calculation holds the other. A read takes
// milliseconds: the passages are sent in turn, and only the answer to the
// latest is shown. The first passage starts the worker, so that a visit
// with counts alone loads one engine.
function readPassage(inputs) {
  if (!passageWorker) {
    startPassageWorker();
  }
  const id = nextId++;
  passageWorker.postMessage({ id, kind: 'passage', passage: { ...inputs, key: passageKey(inputs) } });
  passageReading = { id };
  return id;
}

function endPassageReading() {
  passageReading = null;
}

function onPassageMessage(message) {
  if (message.type === 'ready') {
    passageWorkerReady = true;
  } else if (message.type === 'answer' && passageReading && message.id === passageReading.id) {
    endPassageReading();
    if (message.id === latestPassage) {
      applyPassage(message.answer, message.key);
    }
  } else if (message.type === 'failure') {
    passageFailed(message.message);
  }
}

// The engine failed on the passage: said beside it, and a fresh worker
// for the next, unless it never loaded (the status line says so).
function passageFailed(what) {
  const inputs = passageInputs();
  if (passageReading) {
    endPassageReading();
  }
  passageWorker.terminate();
  if (passageWorkerReady) {
    startPassageWorker();
  }
  applyPassage({ faults: [{ field: 'passage', sentence: `the engine could not read it: ${what}` }] }, passageKey(inputs));
}

// Every field the engine takes has its control in the form.
function takeFields(names) {
  const missing = names.filter((name) => !form.elements.namedItem(name));
  if (missing.length > 0) {
    statusLine.textContent = `The page has no field for ${missing.join(', ')}: it cannot be used with this engine.`;
    computeButton.disabled = true;
    return false;
  }
  engineFields = names;
  if (form.dataset.opened === 'file') {
    // A browser that does start the engine from a file: from_file.js
    // spoke too soon.
    delete form.dataset.opened;
    computeButton.disabled = false;
  }
  return true;
}

function onWorkerMessage(message) {
  if (pool.take(message)) {
    return;  // a calculation's
  }
  switch (message.type) {
    case 'ready':
      engineReady = true;
      showColumns(message.columns);
      if (!takeFields(message.fields)) {
        break;
      }
      if (!running && announceReady) {
        statusLine.textContent = 'Ready.';
      }
      if (passageMode()) {
        requestPassage();
      } else {
        requestCheck();
      }
      break;
    case 'answer':
      if (message.kind === 'check' && message.id === latestCheck) {
        form.dataset.checking = 'no';  // before applying: applying may ask again
        applyCheck(message.answer, checkedFields);
      }
      break;
    case 'failure':
      replaceWorker(`The engine failed: ${message.message}`);
      break;
    default:
      break;
  }
}

// ------------------------------------------------------------ fields

function method() {
  return form.querySelector('input[name="method"]:checked').value;
}

function passageMode() {
  return form.querySelector('input[name="mode"]:checked').value === 'passage';
}

// The fields as the engine takes them, by its names: r only for an
// estimate, d only where the counts offer duplicate levels; from a
// passage, its counts and d.
function currentFields() {
  const fields = {};
  for (const name of engineFields) {
    fields[name] = form.elements.namedItem(name).value;
  }
  if (method() !== 'estimate') {
    fields.r = '';
  }
  if (passageMode()) {
    const counts = passageNow()?.counts;
    fields.chiastic = counts?.chiastic ?? '';
    fields.nonchiastic = counts?.nonchiastic ?? '';
    fields.d = counts?.d ?? '';
  } else if ($('d-field').hidden) {
    fields.d = '';
  }
  return fields;
}

// The counts and d as typed, blanks aside.
function descriptionOf(fields) {
  return [fields.chiastic, fields.nonchiastic, fields.d]
    .map((text) => (text ?? '').trim().split(/\s+/).join(' ')).join(' / ');
}

// The form's data-checking is "yes" from a change until the engine's check
// of the latest fields is shown.
let checkTimer = 0;
function requestCheck() {
  form.dataset.checking = 'yes';
  clearTimeout(checkTimer);
  if (!engineFields) {
    return;  // asked again once the engine has loaded
  }
  checkTimer = setTimeout(() => {
    checkedFields = currentFields();
    latestCheck = request('check', checkedFields);
  }, 120);
}

// Each fault beside its field; one of a field the form lacks (none the
// page sends) in the status line. With a passage, the counts' fields are
// hidden: a fault of the counts it gave shows beside the passage, and none
// shows where the passage itself is at fault (it gave no counts).
function showFaults(faults) {
  const byField = new Map();
  for (const { field, sentence } of faults) {
    const key = engineFields.includes(field) ? field : '';
    byField.set(key, byField.has(key) ? `${byField.get(key)} ${sentence}` : sentence);
  }
  for (const name of engineFields) {
    const text = byField.get(name) ?? '';
    $(`${name}-error`).textContent = text ? `${text}.` : '';
    const control = form.elements.namedItem(name);
    if (control instanceof HTMLInputElement) {
      control.setAttribute('aria-invalid', text ? 'true' : 'false');
    }
  }
  if (byField.has('')) {
    statusLine.textContent = `${byField.get('')}.`;
  }
  const passage = passageNow();
  if (passageMode() && passage && passage.faults.length === 0) {
    const ofCounts = ['chiastic', 'nonchiastic', 'd'].map((name) => byField.get(name)).filter(Boolean);
    $('passage-error').textContent = ofCounts.length > 0 ? `${ofCounts.join(' ')}.` : '';
    $('passage').setAttribute('aria-invalid', ofCounts.length > 0 ? 'true' : 'false');
  }
}

function timesText(cost) {
  if (cost === null) {
    return 'many times';
  }
  // Rounded first, so that 9.96 shows as 10, not 10.0.
  const tenths = Math.round(cost * 10) / 10;
  return `about ${tenths < 10 ? tenths.toFixed(1) : Math.round(cost)} times`;
}

// The engine's trial of the counts: the checkbox follows its advice
// unless the user has set it for these counts.
function applyDistribution(trial, fields) {
  const note = $('distribution-note');
  if (!trial) {
    note.textContent = '';
    return;
  }
  if (distributionChoice !== descriptionOf(fields)) {
    distributionChoice = null;
    $('distribution').checked = trial.advised;
  }
  note.textContent = trial.advised
    ? `For these counts it takes ${timesText(trial.cost)} as long as L alone.`
    : `For these counts it takes ${timesText(trial.cost)} as long as L alone, more than ${trial.limit} times, so it starts off.`;
}

function applyCheck(answer, fields) {
  if (answer.failure) {
    statusLine.textContent = `The engine could not check the fields: ${answer.failure}.`;
    return;
  }
  $('d-field').hidden = !answer.duplicates_offered || passageMode();
  // d no longer offered is 0 again, so that counts that offer it later do
  // not take an old d; the faults shown were those of the d sent.
  if (answer.described && !answer.duplicates_offered && !passageMode() && $('d').value !== '0') {
    $('d').value = '0';
    if (fields.d !== '' && fields.d !== '0') {
      requestCheck();
    }
  }
  const exact = $('method-exact');
  const closed = $('method-closed');
  exact.disabled = answer.described && !answer.exact_allowed;
  closed.disabled = answer.described && !answer.simple;
  $('method-exact-note').textContent = answer.described
    ? (answer.exact_allowed
      ? `${formatCount(answer.arrangements)} distinct arrangements to count.`
      : `Not offered: ${formatCount(answer.arrangements)} arrangements, too many to count here.`)
    : '';
  if ((exact.disabled && exact.checked) || (closed.disabled && closed.checked)) {
    $('method-estimate').checked = true;
    updateMethod();
    requestCheck();  // the faults shown were those of the method given up
  }
  applyDistribution(answer.distribution, fields);
  showFaults(answer.faults);
  updateStale();
}

function formatCount(value) {
  return value < 1e15 ? Math.round(value).toLocaleString('en') : value.toPrecision(3);
}

function updateMethod() {
  $('r-field').hidden = method() !== 'estimate';
}

// ------------------------------------------------------------ passage

function updateMode() {
  const passage = passageMode();
  $('counts-panel').hidden = passage;
  $('passage-panel').hidden = !passage;
  if (passage) {
    $('d-field').hidden = true;
  }
}

function passageInputs() {
  return { text: $('passage').value, labels: $('chiastic-labels').value, d: $('passage-d').value };
}

const passageKey = (inputs) => JSON.stringify([inputs.text, inputs.labels, inputs.d]);

// The engine's reading of the passage as it now stands; null until it
// has come back.
function passageNow() {
  return passageRead && passageRead.key === passageKey(passageInputs()) ? passageRead.answer : null;
}

// The form's data-passage is "reading" from a change of the passage's
// boxes until the engine's reading of them is shown.
function requestPassage() {
  form.dataset.passage = 'reading';
  clearTimeout(passageTimer);
  if (!engineFields) {
    return;  // asked again once the engine has loaded
  }
  passageTimer = setTimeout(() => {
    latestPassage = readPassage(passageInputs());
  }, 120);
}

const passageFaultPlaces = { passage: 'passage', chiastic_labels: 'chiastic-labels', d: 'passage-d' };

function showPassageFaults(faults) {
  const byField = new Map();
  for (const { field, sentence } of faults) {
    const place = passageFaultPlaces[field] ?? 'passage';
    byField.set(place, byField.has(place) ? `${byField.get(place)} ${sentence}` : sentence);
  }
  for (const place of Object.values(passageFaultPlaces)) {
    const text = byField.get(place) ?? '';
    $(`${place}-error`).textContent = text ? `${text}.` : '';
    $(place).setAttribute('aria-invalid', text ? 'true' : 'false');
  }
}

// Labels isolated each in its own direction, so that Hebrew ones among
// others keep their order: `before`, the labels between `separator`s,
// `after`, as the children of `target`.
function showLabels(target, before, labels, separator, after = '') {
  const nodes = [before];
  labels.forEach((label, i) => {
    const isolated = document.createElement('bdi');
    isolated.textContent = label;
    nodes.push(...(i > 0 ? [separator] : []), isolated);
  });
  target.replaceChildren(...nodes, after);
}

function showCounts(target, counts, elements) {
  if (elements.length === 0) {
    target.textContent = 'none';
  } else {
    showLabels(target, `${counts} (`, elements.map((e) => e.label), ', ', ')');
  }
}

function showDropped(target, before, dropped, after = '') {
  showLabels(target, before, dropped.length > 0 ? dropped : [], ' ', dropped.length > 0 ? after : `none${after}`);
}

function chosenText(passage) {
  const how = passage.named ? 'the chiastic labels named' : 'the passage\'s own deepest mirrored structure';
  const elements = passage.chiastic.length;
  const levels = passage.structure.length;
  return passage.d > 0
    ? `${how}: ${levels} levels of ${elements} elements, so d = ${passage.d}`
    : `${how}: ${levels} levels`;
}

function fillStructureList(list, passage) {
  list.replaceChildren(...passage.structure.map((level) => {
    const item = document.createElement('li');
    showLabels(item, '', [level.label], '', levelText(level).slice(level.label.length));
    return item;
  }));
}

function showPassage(passage) {
  $('passage-derived').hidden = false;
  showCounts($('passage-chiastic'), passage.counts.chiastic, passage.chiastic);
  showCounts($('passage-nonchiastic'), passage.counts.nonchiastic, passage.nonchiastic);
  showDropped($('passage-dropped'), '', passage.dropped);
  $('passage-chosen').textContent = chosenText(passage);
  // Read out as it changes: short.
  const count = (n, what) => `${n} ${what}${n === 1 ? '' : 's'}`;
  $('passage-summary').textContent = `${count(passage.structure.length, 'level')} of `
    + `${count(passage.chiastic.length, 'chiastic element')}, `
    + `${count(passage.nonchiastic.length, 'other repeated label')}, ${passage.dropped.length} dropped.`;
  drawPassageDiagram($('passage-diagram'), passage, 'passage-diagram');
  fillStructureList($('passage-structure'), passage);
}

// The passage's reading: its faults beside its boxes, or what it holds,
// drawn, and its counts in the counts fields, checked as any counts are.
function applyPassage(answer, key) {
  passageRead = { key, answer: answer.failure ? { faults: [{ field: 'passage', sentence: answer.failure }] } : answer };
  const passage = passageRead.answer;
  showPassageFaults(passage.faults);
  if (passage.faults.length === 0) {
    $('chiastic').value = passage.counts.chiastic;
    $('nonchiastic').value = passage.counts.nonchiastic;
    $('d').value = passage.counts.d;
    showPassage(passage);
  } else {
    $('passage-derived').hidden = true;
  }
  requestCheck();
  updateStale();
  if (key === passageKey(passageInputs())) {
    form.dataset.passage = 'read';
    if (runWhenRead) {
      runWhenRead = false;
      startRun();
    }
  }
}

// ------------------------------------------------------------ running

function startRun(event) {
  event?.preventDefault();
  if (running || !engineFields) {
    return;
  }
  let passage = null;
  if (passageMode()) {
    passage = passageNow();
    if (!passage) {
      runWhenRead = true;  // computed once the passage as it stands is read
      statusLine.textContent = 'Reading the passage…';
      if (form.dataset.passage !== 'reading') {
        requestPassage();
      }
      return;
    }
    if (passage.faults.length > 0) {
      statusLine.textContent = 'Nothing was computed: see the messages beside the passage.';
      $(passageFaultPlaces[passage.faults[0].field] ?? 'passage').focus();
      return;
    }
  }
  const fields = currentFields();
  const distribution = $('distribution').checked;
  const run = { started: performance.now(), fields, shown: 0, passage };
  running = run;
  pool.calculate(fields, distribution, {
    progress: (done, total) => {
      if (running === run) {
        showProgress(done, total);
      }
    },
    answer: (answer, workers) => {
      if (running === run) {
        finishRun();
        $('result').dataset.workers = String(workers);
        showCalculation(run, answer);
      }
    },
  });
  computeButton.disabled = true;
  cancelButton.disabled = false;
  progressBar.hidden = false;
  progressBar.removeAttribute('value');  // indeterminate until the first progress
  statusLine.textContent = 'Calculating…';
  running.timer = setInterval(() => {
    if (running && running.shown === 0) {
      statusLine.textContent = `Calculating… ${seconds(performance.now() - running.started)} so far`;
    }
  }, 500);
}

function finishRun() {
  clearInterval(running.timer);
  running = null;
  computeButton.disabled = false;
  cancelButton.disabled = true;
  progressBar.hidden = true;
}

function seconds(milliseconds) {
  const s = milliseconds / 1000;
  if (s < 60) {
    return `${s.toFixed(1)} s`;
  }
  return `${Math.floor(s / 60)} min ${Math.round(s % 60)} s`;
}

function rateText(rate, kind) {
  if (rate >= 1e6) {
    return `${(rate / 1e6).toFixed(2)} million ${kind} a second`;
  }
  if (rate >= 1e3) {
    return `${(rate / 1e3).toFixed(1)} thousand ${kind} a second`;
  }
  return `${rate.toFixed(0)} ${kind} a second`;
}

function showProgress(done, total) {
  if (done === 0) {
    return;  // the start: nothing to reckon a rate from yet
  }
  const elapsed = performance.now() - running.started;
  const fraction = total > 0 ? Math.min(1, done / total) : 0;
  progressBar.value = fraction;
  running.shown += 1;
  const kind = running.fields.method === 'exact' ? 'arrangements' : 'rearrangements';
  const rate = elapsed > 0 ? done / (elapsed / 1000) : 0;
  const left = rate > 0 ? ((total - done) / rate) * 1000 : 0;
  statusLine.textContent = `${Math.floor(fraction * 100)}% done, ${rateText(rate, kind)}, about ${seconds(left)} left`;
}

function cancelRun() {
  if (!running) {
    return;
  }
  // The engine cannot be interrupted mid-calculation: every worker of it
  // ends, and a fresh one takes the next request.
  pool.cancel();
  worker.terminate();
  const elapsed = performance.now() - running.started;
  finishRun();
  announceReady = false;
  startWorker();
  statusLine.textContent = `Cancelled after ${seconds(elapsed)}; nothing was computed.`;
  computeButton.focus();
  requestCheck();
}

// ------------------------------------------------------------ results

function showCalculation(run, answer) {
  if (answer.faults) {
    showFaults(answer.faults);
  }
  if ((answer.faults && answer.faults.length > 0) || answer.failure) {
    updateStale(true);
  }
  if (answer.faults && answer.faults.length > 0) {
    statusLine.textContent = 'Nothing was computed: see the messages beside the fields.';
    const counted = ['chiastic', 'nonchiastic', 'd'].includes(answer.faults[0].field);
    const control = run.passage && counted ? $('passage') : form.elements.namedItem(answer.faults[0].field);
    const target = control instanceof RadioNodeList
      ? form.querySelector(`input[name="${answer.faults[0].field}"]:checked`)
      : control;
    target?.focus();
    return;
  }
  if (answer.failure) {
    statusLine.textContent = `Nothing was computed: ${answer.failure}.`;
    return;
  }
  statusLine.textContent = `Done in ${seconds(performance.now() - run.started)}.`;
  const entry = { fields: run.fields, answer, passage: run.passage };
  history.push(entry);
  csvHeader = answer.csv_header;
  // A passage read again since the run began is another passage.
  const passageAt = run.passage && passageRead?.answer === run.passage ? passageRead.key : '';
  shownResult = { key: JSON.stringify([run.fields, passageAt]), fields: run.fields };
  showResult(entry);
  updateStale();
  addHistoryRow(entry, history.length);
  announceResult(history.length);
  storeHistory();
}

function cell(row, text, className) {
  const td = document.createElement('td');
  td.textContent = text;
  if (className) {
    td.className = className;
  }
  row.append(td);
  return td;
}

// A value as the tables show it, the engine's six significant digits (the
// console line's, rounded), with the full value in its title; empty where
// there is none.
function numberCell(row, value) {
  const td = cell(row, value ? value.shown : '', 'number');
  if (value) {
    td.title = String(value.shortest);
  }
  return td;
}

function describe(fields) {
  return fields.nonchiastic.trim() ? `${fields.chiastic.trim()} / ${fields.nonchiastic.trim()}` : fields.chiastic.trim();
}

function showResult({ fields, answer, passage }) {
  $('result').hidden = false;
  const how = {
    estimate: `estimated from ${Number(answer.r).toLocaleString('en')} rearrangements, ${Number(answer.K).toLocaleString('en')} of which reached ${answer.target} levels`,
    exact: `counted exactly: ${answer.K} of ${answer.r} distinct arrangements reach ${answer.target} levels, L = ${answer.fraction}`,
    closed: 'in closed form for a simple chiasm',
  }[answer.method];
  const from = passage ? `, from a passage of ${passage.labels.length} labels` : '';
  $('result-summary').textContent = `${fields.label.trim() || 'Unlabelled'} (${describe(fields)}${from}): L ${how}.`;
  $('result-passage').hidden = !passage;
  if (passage) {
    const chosen = chosenText(passage);
    showDropped($('result-passage-summary'), `${chosen[0].toUpperCase()}${chosen.slice(1)}; dropped, occurring once: `,
      passage.dropped, '.');
    drawPassageDiagram($('result-diagram'), passage, 'result-diagram');
    fillStructureList($('result-structure'), passage);
  }
  const body = $('result-table').tBodies[0];
  body.replaceChildren();
  const lines = [...answer.lines];
  for (const [name, value] of [['L', answer.L], ['P', answer.P]]) {
    if (!value) {
      continue;
    }
    const row = body.insertRow();
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = name === 'L' ? 'L, reordering likelihood' : 'P, chiastic likelihood';
    row.append(th);
    numberCell(row, value.value).dataset.label = 'Value';
    numberCell(row, value.margin).dataset.label = 'Margin (±)';
    const interval = cell(row, `${value.low.shown} to ${value.high.shown}`, 'number');
    interval.title = `${value.low.shortest} to ${value.high.shortest}`;
    interval.dataset.label = '95% interval';
    // Labelled as the console's lines are: 26 characters, then the value.
    lines.push(`Interval of ${name} (95%) low  =${value.low.field}`);
    lines.push(`Interval of ${name} (95%) high =${value.high.field}`);
  }
  $('console-lines').textContent = lines.join('\n');
  const chartArea = $('chart-area');
  chartArea.hidden = answer.histogram.length === 0;
  if (answer.histogram.length > 0) {
    drawDepthChart($('chart'), answer.histogram, answer.target);
    $('chart-caption').textContent = depthSummary(answer.histogram, answer.target, answer.K);
    fillDepthTable($('chart-table').tBodies[0], answer.histogram, answer.target);
  }
}

// The result read out once it is shown: each quantity of the result's
// table with its value and margin, as the table shows them, under the
// calculation's number, so that a repeated result is read again.
function announceResult(number) {
  const read = [...$('result-table').tBodies[0].rows].map((row) => {
    const [value, margin] = [...row.cells].slice(1).map((c) => c.textContent);
    return `${row.cells[0].textContent} ${value}, margin ${margin}.`;
  });
  $('result-announcement').textContent = `Calculation ${number}: ${read.join(' ')}`;
}

// Each cell named by its column's heading, which it shows where the rows
// are laid out as cards.
function nameCells(row) {
  const headings = [...row.closest('table').tHead.rows[0].cells].map((th) => th.textContent);
  [...row.cells].forEach((td, i) => {
    td.dataset.label = headings[i] ?? '';
  });
}

// What a result is computed from, to tell whether the fields still say
// the same: the fields as they would be sent, and a passage's boxes.
function resultKey() {
  if (!engineFields) {
    return '';
  }
  return JSON.stringify([currentFields(), passageMode() ? passageKey(passageInputs()) : '']);
}

// The result shown is marked, dimmed with a note, while the fields above
// say something else or their calculation was refused or failed (`failed`).
function updateStale(failed = false) {
  if (!shownResult) {
    return;
  }
  const stale = failed || resultKey() !== shownResult.key;
  $('result').classList.toggle('stale', stale);
  const note = $('result-stale');
  note.hidden = !stale;
  if (stale) {
    const { fields } = shownResult;
    const label = fields.label.trim();
    note.textContent = `This result is for ${label ? `${label} (${describe(fields)})` : describe(fields)}, not the fields above.`;
  }
}

function addHistoryRow({ fields, answer }, number) {
  $('history-empty').hidden = true;
  $('history-table').hidden = false;
  $('download').disabled = false;
  $('clear-history').disabled = false;
  const row = $('history-table').tBodies[0].insertRow();
  cell(row, String(number));
  cell(row, fields.label);
  cell(row, describe(fields));
  cell(row, answer.method);
  numberCell(row, answer.L.value);
  numberCell(row, answer.L.margin);
  numberCell(row, answer.P?.value);
  numberCell(row, answer.P?.margin);
  nameCells(row);
}

function download(text, type, name) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function downloadCsv() {
  download(csvHeader + history.map((entry) => entry.answer.csv_row).join(''), 'text/csv', 'chiasm-calculations.csv');
}

function downloadSvg() {
  download(svgFileText($('result-diagram')), 'image/svg+xml', 'chiasm-passage.svg');
}

// ------------------------------------------------------------ history

// The calculations are kept in the browser's local storage until the user
// clears them. The format has a version: one of another version is dropped,
// never misread. A storage that refuses (none, or full) is said beside the
// table, and the rows shown stay.
const historyKey = 'chiasm-history';
const historyVersion = 1;

function historyNote(text) {
  $('history-note').textContent = text;
}

function storeHistory() {
  try {
    window.localStorage.setItem(historyKey, JSON.stringify({ version: historyVersion, csvHeader, history }));
    historyNote('');
  } catch (error) {
    historyNote(`This browser did not keep the calculations (${error.name === 'QuotaExceededError' ? 'its storage is full' : String(error.message || error)}): they stay here until the page is closed; download them as CSV to keep them.`);
  }
}

function restoreHistory() {
  let stored = null;
  try {
    stored = JSON.parse(window.localStorage.getItem(historyKey) ?? 'null');
  } catch {
    stored = null;  // unreadable: as good as none, and replaced by the next
  }
  if (!stored) {
    return;
  }
  const readable = (entry) => typeof entry?.fields?.label === 'string' && typeof entry?.fields?.chiastic === 'string'
    && typeof entry?.fields?.nonchiastic === 'string' && typeof entry?.answer?.L?.value?.shown === 'string'
    && typeof entry.answer.csv_row === 'string';
  if (stored.version !== historyVersion || !Array.isArray(stored.history) || !stored.history.every(readable)) {
    try {
      window.localStorage.removeItem(historyKey);
    } catch {
      // left as it is: it is dropped again next time
    }
    historyNote('Calculations kept by an older version of this page could not be read, and were dropped.');
    return;
  }
  csvHeader = stored.csvHeader;
  for (const entry of stored.history) {
    history.push(entry);
    addHistoryRow(entry, history.length);
  }
}

// The CSV's columns and what each holds, as the engine lists them.
function showColumns(columns) {
  const list = $('column-list');
  if (!columns || list.childElementCount > 0) {
    return;
  }
  list.replaceChildren(...columns.flatMap(({ name, note }) => {
    const term = document.createElement('dt');
    const code = document.createElement('code');
    code.textContent = name;
    term.append(code);
    const description = document.createElement('dd');
    description.textContent = note;
    return [term, description];
  }));
}

function clearHistory() {
  history.splice(0);
  $('history-table').tBodies[0].replaceChildren();
  $('history-table').hidden = true;
  $('history-empty').hidden = false;
  $('download').disabled = true;
  $('clear-history').disabled = true;
  try {
    window.localStorage.removeItem(historyKey);
    historyNote('');
  } catch (error) {
    historyNote(`This browser's storage could not be cleared (${String(error.message || error)}).`);
  }
}

// ------------------------------------------------------------ start

form.addEventListener('submit', startRun);
form.addEventListener('input', (event) => {
  updateMethod();
  updateStale();
  if (event.target.name === 'mode') {
    return;  // its change event follows
  }
  if ($('passage-panel').contains(event.target)) {
    requestPassage();
  } else {
    requestCheck();
  }
});
for (const radio of form.querySelectorAll('input[name="mode"]')) {
  radio.addEventListener('change', () => {
    updateMode();
    updateStale();
    if (passageMode()) {
      requestPassage();
    } else {
      requestCheck();
    }
  });
}
$('distribution').addEventListener('change', () => {
  distributionChoice = engineFields ? descriptionOf(currentFields()) : null;
});
cancelButton.addEventListener('click', cancelRun);
$('download').addEventListener('click', downloadCsv);
$('download-svg').addEventListener('click', downloadSvg);
$('clear-history').addEventListener('click', clearHistory);
restoreHistory();
updateMethod();
updateMode();
startWorker();
requestCheck();  // marks the form as checking until the engine has loaded
