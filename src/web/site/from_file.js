// Opened from a file (a file:// address), the page cannot start: browsers
// load neither its module script nor its engine's worker from a file, and
// it would say "Loading the engine…" for ever. This classic script, which
// they do run from a file, says so and how to serve the folder instead.
'use strict';
(() => {
  if (window.location.protocol !== 'file:') {
    return;
  }
  let folder = decodeURIComponent(window.location.pathname.replace(/\/[^/]*$/, '')) || '.';
  if (/^\/[A-Za-z]:\//.test(folder)) {
    folder = folder.slice(1);  // file:///C:/… on Windows
  }
  const shell = /^[\w@%+=:,./-]+$/.test(folder) ? folder : `'${folder.replace(/'/g, '\'\\\'\'')}'`;
  const code = (text) => {
    const element = document.createElement('code');
    element.textContent = text;
    return element;
  };
  const status = document.getElementById('status');
  status.replaceChildren(
    'This page cannot run opened from a file: browsers start its engine only from a web address. '
      + 'Serve its folder and open that address instead, for example with ',
    code(`python3 -m http.server -d ${shell} 8000`),
    ' and then ',
    code('http://127.0.0.1:8000/'),
    '; in the source tree ',
    code('make web-serve'),
    ' does both. Any static host serves it as well.',
  );
  document.getElementById('compute').disabled = true;
  document.getElementById('form').dataset.opened = 'file';
})();
