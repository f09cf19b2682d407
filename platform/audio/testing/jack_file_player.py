#!/usr/bin/env python3
"""Plays a WAV file into a JACK server in real time (test support of jack_file_player.h).

Usage: jack_file_player.py NAME FILE

Registers the client NAME with the output port "out_1" on the server that JACK_DEFAULT_SERVER
names and sends silence. Commands on standard input, one a line:
  play  start the file's first channel from its beginning (again after a play that ended);
        answers "started <UTC>", the system clock when the cycle that carries the first frame
        began
  wait  answers "played <xruns>" once the whole file went out (late cycles of the server seen
        since that play began)
  quit  leave the server and end
"""
import sys
import threading
import time
import wave

import jack
import numpy as np


def main():
    name, path = sys.argv[1], sys.argv[2]
    with wave.open(path, "rb") as w:
        frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        samples = frames.reshape(-1, w.getnchannels())[:, 0].astype(np.float32) / 32768.0
    client = jack.Client(name, no_start_server=True)
    port = client.outports.register("out_1")
    state = {"playing": False, "position": 0, "start": 0.0, "xruns": 0}
    started = threading.Event()
    played = threading.Event()

    @client.set_process_callback
    def process(count):
        out = port.get_array()
        if not state["playing"]:
            out.fill(0)
            return
        position = state["position"]
        if position == 0:
            state["start"] = time.time()
            started.set()
        n = min(count, len(samples) - position)
        out[:n] = samples[position:position + n]
        out[n:] = 0
        state["position"] = position + n
        if state["position"] >= len(samples):
            state["playing"] = False
            played.set()

    @client.set_xrun_callback
    def xrun(delay):
        state["xruns"] += 1

    client.activate()
    print("ready", flush=True)
    for line in sys.stdin:
        command = line.strip()
        if command == "play":
            started.clear()
            played.clear()
            state["position"] = 0
            state["xruns"] = 0
            state["playing"] = True
            started.wait()
            print("started %.6f" % state["start"], flush=True)
        elif command == "wait":
            played.wait()
            print("played %d" % state["xruns"], flush=True)
        elif command == "quit":
            break
    client.deactivate()
    client.close()


main()
