// The engine's thread: loads the WebAssembly engine, asks it for its
// fields, then answers the page's requests one at a time: checks, passages,
// whole calculations, and the parts of a calculation shared among workers
// (engine_pool.js). A calculation holds this thread until it ends; the
// page cancels one by ending the whole worker.
'use strict';
importScripts('chiasm_engine.js');

let engine = null;
let fieldNames = [];  // the engine's, in the order its entry points take them
const waiting = [];
let current = 0;  // the id of the request being answered, for its progress

function answerOf(pointer) {
  return JSON.parse(engine.UTF8ToString(pointer));
}

// The entry point called with the fields' texts as an array of strings in
// the engine's order, then `extra`.
function call(entry, fields, ...extra) {
  const pointers = [];
  try {
    const array = engine._malloc(4 * fieldNames.length);
    if (array === 0) {
      throw new Error('no memory for the fields');
    }
    pointers.push(array);
    fieldNames.forEach((name, i) => {
      const text = String(fields[name] ?? '');
      const size = engine.lengthBytesUTF8(text) + 1;
      const pointer = engine._malloc(size);
      if (pointer === 0) {
        throw new Error('no memory for the fields');
      }
      pointers.push(pointer);
      engine.stringToUTF8(text, pointer, size);
      engine.setValue(array + 4 * i, pointer, 'i32');
    });
    return answerOf(entry(array, fieldNames.length, ...extra));
  } finally {
    pointers.forEach((pointer) => engine._free(pointer));
  }
}

// The entry point called with each text in turn as a UTF-8 string.
function callWithTexts(entry, texts) {
  const pointers = [];
  try {
    for (const text of texts) {
      const size = engine.lengthBytesUTF8(text) + 1;
      const pointer = engine._malloc(size);
      if (pointer === 0) {
        throw new Error('no memory for the passage');
      }
      pointers.push(pointer);
      engine.stringToUTF8(text, pointer, size);
    }
    return answerOf(entry(...pointers));
  } finally {
    pointers.forEach((pointer) => engine._free(pointer));
  }
}

// The entry point of a shared calculation's part: the fields, the depth
// distribution, the message as JSON text, then `extra`.
function callWithMessage(entry, request, ...extra) {
  const text = JSON.stringify(request.message);
  const size = engine.lengthBytesUTF8(text) + 1;
  const pointer = engine._malloc(size);
  if (pointer === 0) {
    throw new Error('no memory for the message');
  }
  try {
    engine.stringToUTF8(text, pointer, size);
    return call(entry, request.fields, request.distribution ? 1 : 0, pointer, ...extra);
  } finally {
    engine._free(pointer);
  }
}

function answerTo(request) {
  switch (request.kind) {
    case 'calculate':
      return call(engine._chiasm_calculate, request.fields, request.distribution ? 1 : 0);
    case 'plan':
      return call(engine._chiasm_plan, request.fields, request.distribution ? 1 : 0);
    case 'states':
      return callWithMessage(engine._chiasm_run_states, request);
    case 'run':
      return callWithMessage(engine._chiasm_count_run, request);
    case 'finish':
      return callWithMessage(engine._chiasm_finish, request, request.seconds);
    case 'passage': {
      const { text, labels, d } = request.passage;
      return callWithTexts(engine._chiasm_passage, [text, labels, d].map((t) => String(t ?? '')));
    }
    default:
      return call(engine._chiasm_check, request.fields);
  }
}

function handle(request) {
  current = request.id;
  try {
    const answer = answerTo(request);
    postMessage({ type: 'answer', id: request.id, kind: request.kind, answer, key: request.passage?.key });
  } catch (error) {
    postMessage({ type: 'failure', id: request.id, kind: request.kind, message: String(error) });
  }
}

createChiasmEngine({
  onProgress(done, total) {
    postMessage({ type: 'progress', id: current, done, total });
  },
}).then((module) => {
  engine = module;
  const list = answerOf(engine._chiasm_fields());
  fieldNames = list.fields;
  postMessage({ type: 'ready', fields: fieldNames, columns: list.columns });
  waiting.splice(0).forEach(handle);
}, (error) => {
  postMessage({ type: 'failure', id: 0, kind: 'load', message: String(error) });
});

onmessage = (event) => {
  if (engine) {
    handle(event.data);
  } else {
    waiting.push(event.data);
  }
};
