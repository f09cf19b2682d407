"""The message protocol against a running instance at the endpoint: prints one line per check,
"name value"."""
import os
import signal
import sys
import time
import audalyx_ipc as ipc

folder, target, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
me = ipc.Endpoint(folder, 'client-%d' % os.getpid())

# "CLCF" "1+2" comes back as "3" and its NUL.
print('clcf_queued', ipc.copydata(folder, target, 'CLCF', b'1+2', me.name))
answer = me.receive(message=ipc.WM_COPYDATA)
print('clcf_type', ipc.struct.pack('<I', answer['data_word']).decode())
print('clcf_data', repr(answer['data']))

# A message of 1025 bytes is refused, one of 1024 taken.
print('oversized', hex(ipc.copydata(folder, target, 'XXXX', b'x' * 1025)))
print('largest', ipc.copydata(folder, target, 'XXXX', b'x' * 1024))

# The count query: 0x82000000 plus the messages queued so far.
before = ipc.copydata(folder, target, '\0\0lc', b'')
ipc.copydata(folder, target, 'XXXX', b'one more')
after = ipc.copydata(folder, target, '\0\0lc', b'')
print('count_query', hex(before & 0xFF000000), after - before)
print('version', hex(ipc.copydata(folder, target, '\0\0v\0', b'')))

# Words of a "cmd0" message: a, "b c", d -> three interpreter commands.
print('cmd0', ipc.copydata(folder, target, 'cmd0', b'/w1=1 "/w2 = 2" /w3=4'))
time.sleep(0.3)
ipc.copydata(folder, target, 'CLCF', b'w1*100+w2*10+w3', me.name)
print('words', me.receive(message=ipc.WM_COPYDATA)['data'].rstrip(b'\0').decode())

# 21 messages at once while none has been processed: 20 are queued, one is refused. They are
# written on 21 connections while the program is stopped, so it reads them all in one go.
os.kill(pid, signal.SIGSTOP)
connections = [ipc.connect(folder, target) for _ in range(21)]
for serial, c in enumerate(connections):
    c.send(ipc.frame(ipc.SEND, ipc.WM_COPYDATA, b'q', data_word=ipc.type_word('QQQQ'),
                     serial=serial))
os.kill(pid, signal.SIGCONT)
results = sorted(ipc.read_until_result(c, serial)[1] for serial, c in enumerate(connections))
print('burst', results.count(1), results.count(0))
time.sleep(0.3)
print('after_processing', ipc.copydata(folder, target, 'QQQQ', b'q'))
me.close()
