// Runs inside each program's module, before the program starts. It takes the
// settings the page read from its address, makes standard output and error the
// page's console (a terminal, byte by byte, unbuffered), gives the program a
// folder of its own for the files it writes, and lets the page read the trace
// and those files.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  var page = Module['vgalabPage'];
  var env = page.environment();
  for (var name in env) ENV[name] = env[name];
  var consoleOps = {
    put_char: function (tty, value) { if (value !== null) page.consoleByte(value); },
    get_char: function () { return null; },  // the program's keys come from the page, not from here
    flush: function () {}
  };
  TTY.register(FS.makedev(5, 0), consoleOps);  // standard input and output
  TTY.register(FS.makedev(6, 0), consoleOps);  // standard error
  FS.mkdir('/files');
  FS.chdir('/files');
});

Module['vgalabTraceText'] = function (path) {
  try { return FS.readFile(path, { encoding: 'utf8' }); } catch (e) { return ''; }
};

Module['vgalabFiles'] = function () {
  var files = {};
  FS.readdir('/files').forEach(function (name) {
    var path = '/files/' + name;
    if (FS.isFile(FS.stat(path).mode)) files[name] = FS.readFile(path, { encoding: 'utf8' });
  });
  return files;
};

// Once main has handed control to the browser, Emscripten's own start no
// longer sees main return (the return value of a rewound call goes nowhere),
// so the program would never end: atexit handlers unrun, no exit status. The
// page starts main itself and takes its end from Asyncify.
Module['noInitialRun'] = true;
Module['postRun'] = (Module['postRun'] || []).concat(function () {
  function finish(status) {
    try { exit(status, true); } catch (e) { handleException(e); }
  }
  var status;
  try {
    status = Module['_main'](0, 0);
  } catch (e) {
    handleException(e);  // exit() called before the first hand-over
    return;
  }
  if (Asyncify.currData) Asyncify.whenDone().then(finish, function (e) { handleException(e); });
  else finish(status);
});
