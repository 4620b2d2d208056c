// The page: fields checked by the engine as they are typed, a calculation
// run in the worker with its progress, and the results of this visit. The
// fields are the engine's: each is the form's control of that name, with
// its messages in the element NAME-error.
import { drawDepthChart } from './chart.js';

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
let running = null;  // { id, started, fields }
let engineReady = false;  // the current worker's engine has loaded
let csvHeader = '';
const history = [];

// ------------------------------------------------------------ the worker

function startWorker() {
  engineReady = false;
  worker = new Worker('worker.js');
  worker.onmessage = (event) => onWorkerMessage(event.data);
  worker.onerror = () => replaceWorker('The engine stopped unexpectedly');
}

// An engine that failed mid-call may be left in any state: a fresh one.
// One that never loaded would fail again, so it is not started again.
function replaceWorker(what) {
  if (running) {
    finishRun();
  }
  worker.terminate();
  if (!engineReady) {
    statusLine.textContent = `${what}: the engine could not be loaded. Reload the page to try again.`;
    return;
  }
  statusLine.textContent = `${what}. It has been started again.`;
  startWorker();
  requestCheck();
}

function request(kind, fields, distribution = false) {
  const id = nextId++;
  worker.postMessage({ id, kind, fields, distribution });
  return id;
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
  return true;
}

function onWorkerMessage(message) {
  switch (message.type) {
    case 'ready':
      engineReady = true;
      if (!takeFields(message.fields)) {
        break;
      }
      if (!running) {
        statusLine.textContent = 'Ready.';
      }
      requestCheck();
      break;
    case 'progress':
      if (running) {
        showProgress(message.done, message.total);
      }
      break;
    case 'answer':
      if (message.kind === 'check' && message.id === latestCheck) {
        form.dataset.checking = 'no';  // before applying: applying may ask again
        applyCheck(message.answer, checkedFields);
      } else if (message.kind === 'calculate' && running && message.id === running.id) {
        const run = running;
        finishRun();
        showCalculation(run, message.answer);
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

// The fields as the engine takes them, by its names: r only for an
// estimate, d only where the counts offer duplicate levels.
function currentFields() {
  const fields = {};
  for (const name of engineFields) {
    fields[name] = form.elements.namedItem(name).value;
  }
  if (method() !== 'estimate') {
    fields.r = '';
  }
  if ($('d-field').hidden) {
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
// page sends) in the status line.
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
}

function timesText(cost) {
  if (cost === null) {
    return 'many times';
  }
  return `about ${cost < 10 ? cost.toFixed(1) : Math.round(cost)} times`;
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
  $('d-field').hidden = !answer.duplicates_offered;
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
}

function formatCount(value) {
  return value < 1e15 ? Math.round(value).toLocaleString('en') : value.toPrecision(3);
}

function updateMethod() {
  $('r-field').hidden = method() !== 'estimate';
}

// ------------------------------------------------------------ running

function startRun(event) {
  event.preventDefault();
  if (running || !engineFields) {
    return;
  }
  const fields = currentFields();
  const distribution = $('distribution').checked;
  running = { id: request('calculate', fields, distribution), started: performance.now(), fields, shown: 0 };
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
  // The engine cannot be interrupted mid-calculation: the whole worker
  // ends, and a fresh one takes the next request.
  worker.terminate();
  const elapsed = performance.now() - running.started;
  finishRun();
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
  if (answer.faults && answer.faults.length > 0) {
    statusLine.textContent = 'Nothing was computed: see the messages beside the fields.';
    const control = form.elements.namedItem(answer.faults[0].field);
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
  const entry = { fields: run.fields, answer };
  history.push(entry);
  csvHeader = answer.csv_header;
  showResult(entry);
  addHistoryRow(entry, history.length);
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

function describe(fields) {
  return fields.nonchiastic.trim() ? `${fields.chiastic.trim()} / ${fields.nonchiastic.trim()}` : fields.chiastic.trim();
}

function showResult({ fields, answer }) {
  $('result').hidden = false;
  const how = {
    estimate: `estimated from ${Number(answer.r).toLocaleString('en')} rearrangements, ${Number(answer.K).toLocaleString('en')} of which reached ${answer.target} levels`,
    exact: `counted exactly: ${answer.K} of ${answer.r} distinct arrangements reach ${answer.target} levels, L = ${answer.fraction}`,
    closed: 'in closed form for a simple chiasm',
  }[answer.method];
  $('result-summary').textContent = `${fields.label.trim() || 'Unlabelled'} (${describe(fields)}): L ${how}.`;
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
    cell(row, value.value.shortest, 'number').dataset.label = 'Value';
    cell(row, value.margin.shortest, 'number').dataset.label = 'Margin (±)';
    cell(row, `${value.low.shortest} to ${value.high.shortest}`, 'number').dataset.label = '95% interval';
    // Labelled as the console's lines are: 26 characters, then the value.
    lines.push(`Interval of ${name} (95%) low  =${value.low.field}`);
    lines.push(`Interval of ${name} (95%) high =${value.high.field}`);
  }
  $('console-lines').textContent = lines.join('\n');
  const chartArea = $('chart-area');
  chartArea.hidden = answer.histogram.length === 0;
  if (answer.histogram.length > 0) {
    drawDepthChart($('chart'), answer.histogram, answer.target);
    const reached = answer.histogram.slice(answer.target - 1).reduce((a, b) => a + b, 0);
    $('chart-caption').textContent = `Rearrangements by the deepest mirrored structure they hold, 1 to ${answer.histogram.length} levels: ${answer.histogram.join(', ')}. The dashed line marks the target of ${answer.target} levels; ${reached} reach it.`;
  }
}

function addHistoryRow({ fields, answer }, number) {
  $('history-empty').hidden = true;
  $('history-table').hidden = false;
  $('download').disabled = false;
  const row = $('history-table').tBodies[0].insertRow();
  cell(row, String(number));
  cell(row, fields.label);
  cell(row, describe(fields));
  cell(row, answer.method);
  cell(row, answer.L.value.shortest, 'number');
  cell(row, answer.L.margin.shortest, 'number');
  cell(row, answer.P ? answer.P.value.shortest : '', 'number');
  cell(row, answer.P ? answer.P.margin.shortest : '', 'number');
}

function downloadCsv() {
  const text = csvHeader + history.map((entry) => entry.answer.csv_row).join('');
  const url = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'chiasm-calculations.csv';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// ------------------------------------------------------------ start

form.addEventListener('submit', startRun);
form.addEventListener('input', () => {
  updateMethod();
  requestCheck();
});
$('distribution').addEventListener('change', () => {
  distributionChoice = engineFields ? descriptionOf(currentFields()) : null;
});
cancelButton.addEventListener('click', cancelRun);
$('download').addEventListener('click', downloadCsv);
updateMethod();
startWorker();
requestCheck();  // marks the form as checking until the engine has loaded
