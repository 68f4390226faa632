// Runs before the program: when the game may play and sound.
(function () {
  function sound() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }

  // The sound starts at the player's first gesture. Browsers count a finger's lift, a click or a key as
  // one (not a finger's touch down, and SDL keeps a touch from turning into mouse events), so each of
  // them resumes the sound until it runs.
  function resumeSound() {
    var context = sound();
    if (context && context.state == 'suspended' && !away()) context.resume();
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (gesture) {
    document.addEventListener(gesture, resumeSound, {capture: true, passive: true});
  });

  // A hidden page, or a phone on its side under the note that asks to turn it (shell.html), plays
  // nothing: the frames and the sound stop until the player is back. Sound that had not been let start
  // yet stays waiting for the first gesture.
  var sideways = matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 540px)');
  var paused = false;
  var soundWasOn = false;
  function away() {
    return document.hidden || sideways.matches;
  }
  function followPlayer() {
    if (!Module.ddSetPaused || away() == paused) return;
    paused = away();
    var context = sound();
    if (paused) {
      soundWasOn = !!context && context.state == 'running';
      if (soundWasOn) context.suspend();
    } else if (soundWasOn) {
      context.resume();
    }
    Module.ddSetPaused(paused);
  }
  document.addEventListener('visibilitychange', followPlayer);
  sideways.addEventListener('change', followPlayer);
  // Called by the frame loop once it runs: its first frame takes the place of the page's copy of the
  // loading screen (shell.html) in the same paint.
  Module.ddFrameLoopStarted = function () {
    var screen = document.getElementById('loading-screen');
    if (screen) screen.remove();
    followPlayer();
  };
})();

// The program's own data holds what the loading screen draws; the rest of the resources
// (dotduel-more.data, written by scripts/web/pack_files.py) is fetched once the program has arrived, so
// it does not slow that screen down, and is unpacked into /assets while the screen paces its bar. The
// next scene waits for it (Module.ddMoreArrived). A failed download is tried again; a pack that does
// not read right is logged and the game goes on with what it has.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  function unpack(buffer) {
    var bytes = new Uint8Array(buffer);
    var length = bytes.length >= 4 ? new DataView(buffer).getUint32(0, true) : 0;
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    var at = 4 + length;
    index.forEach(function (entry) {
      if (at + entry[1] > bytes.length) throw new Error('it ends before ' + entry[0]);
      var path = '/assets/' + entry[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(at, at + entry[1]));
      at += entry[1];
    });
  }
  function fetchMore() {
    fetch('dotduel-more.data')
        .then(function (response) {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.arrayBuffer();
        })
        .then(function (buffer) {
          try {
            unpack(buffer);
          } catch (error) {
            err('[page] error: the game\'s resources in dotduel-more.data do not read right (' + error + ')');
          }
          Module.ddMoreArrived = true;
        }, function (error) {
          err('[page] warning: the rest of the game\'s resources did not come (' + error + '); trying again');
          setTimeout(fetchMore, 2000);
        });
  }
  fetchMore();
});
