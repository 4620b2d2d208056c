// The engine's thread: loads the WebAssembly engine, then answers the
// page's requests one at a time. A calculation holds this thread until it
// ends; the page cancels one by ending the whole worker.
'use strict';
importScripts('chiasm_engine.js');

const fieldOrder = ['label', 'chiastic', 'nonchiastic', 'method', 'r', 'd', 'N', 'M'];
let engine = null;
const waiting = [];

function call(entry, fields) {
  const pointers = [];
  try {
    for (const name of fieldOrder) {
      const text = String(fields[name] ?? '');
      const size = engine.lengthBytesUTF8(text) + 1;
      const pointer = engine._malloc(size);
      if (pointer === 0) {
        throw new Error('no memory for the fields');
      }
      pointers.push(pointer);
      engine.stringToUTF8(text, pointer, size);
    }
    return JSON.parse(engine.UTF8ToString(entry(...pointers, fields.distribution === false ? 0 : 1)));
  } finally {
    pointers.forEach((pointer) => engine._free(pointer));
  }
}

function handle(request) {
  const entry = request.kind === 'calculate' ? engine._chiasm_calculate : engine._chiasm_check;
  try {
    postMessage({ type: 'answer', id: request.id, kind: request.kind, answer: call(entry, request.fields) });
  } catch (error) {
    postMessage({ type: 'failure', id: request.id, kind: request.kind, message: String(error) });
  }
}

createChiasmEngine({
  onProgress(done, total) {
    postMessage({ type: 'progress', done, total });
  },
}).then((module) => {
  engine = module;
  postMessage({ type: 'ready' });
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
