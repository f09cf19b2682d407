// The test client of the web receiver: says hello, sends SET, counts the audio frames and paints
// the spectrum lines (IMA ADPCM, 10 leading values) into the canvas, newest line at the top.
var WebRxTest = (function () {
  var STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50,
    55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337,
    371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707,
    1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132,
    7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086,
    29794, 32767];
  var INDEX = [-1, -1, -1, -1, 2, 4, 6, 8];
  function decode(bytes) {
    var p = 0, i = 0, out = [];
    function nibble(c) {
      var step = STEPS[i], d = step >> 3;
      if (c & 1) d += step >> 2;
      if (c & 2) d += step >> 1;
      if (c & 4) d += step;
      p = Math.max(-32768, Math.min(32767, c & 8 ? p - d : p + d));
      i = Math.max(0, Math.min(88, i + INDEX[c & 7]));
      return p;
    }
    for (var k = 0; k < bytes.length; k++) {
      out.push(nibble(bytes[k] & 15));
      out.push(nibble(bytes[k] >> 4));
    }
    return out;
  }
  function text(id, value) { document.getElementById(id).textContent = value; }
  var aud = 0, lines = 0;
  function paint(values) {
    var canvas = document.getElementById("fft"), g = canvas.getContext("2d");
    g.drawImage(canvas, 0, 1);
    var row = g.createImageData(canvas.width, 1);
    for (var j = 0; j < canvas.width && j < values.length; j++) {
      var level = Math.max(0, Math.min(255, Math.round((values[j] / 100 + 100) * 255 / 100)));
      row.data[4 * j] = row.data[4 * j + 1] = row.data[4 * j + 2] = level;
      row.data[4 * j + 3] = 255;
    }
    g.putImageData(row, 0, 0);
  }
  function start(url) {
    var ws = new WebSocket(url);
    ws.binaryType = "arraybuffer";
    ws.onopen = function () { ws.send("SERVER DE CLIENT client=webrx_test.js"); };
    ws.onmessage = function (event) {
      var bytes = new Uint8Array(event.data);
      var head = String.fromCharCode.apply(null, bytes.subarray(0, 4));
      if (head === "AUD ") {
        text("aud", ++aud);
      } else if (head === "FFT ") {
        paint(decode(bytes.subarray(4)).slice(10));
        text("fftcount", ++lines);
      } else {
        var message = String.fromCharCode.apply(null, bytes);
        if (message.indexOf("CLIENT DE SERVER") === 0) text("greeting", message);
        if (message.indexOf(" setup") > 0) {
          text("setup", message);
          ws.send("SET mod=am low_cut=-4000 high_cut=4000");
        }
      }
    };
  }
  window.HandleIFunc = function (name, value) { text("ifunc", name + "=" + value); };
  return { start: start };
})();
