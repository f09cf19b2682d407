"""DDE conversations and the SpectraVue control against a running instance at the endpoint: one
line per check, "name value"."""
import os
import sys
import time
import audalyx_ipc as ipc

folder, target = sys.argv[1:3]


def initiate(service, topic):
    """A new connection with an initiate; the connection and the acknowledgement (or None)."""
    c = ipc.connect(folder, target)
    c.send(ipc.frame(ipc.SEND, ipc.DDE_INITIATE, service.encode() + b'\0' + topic.encode() + b'\0',
                     serial=1))
    posts, result = ipc.read_until_result(c, 1)
    acks = [p for p in posts if p['message'] == ipc.DDE_ACK]
    return c, (acks[0]['data'] if acks else None), result


def request(c, item, serial):
    c.send(ipc.frame(ipc.SEND, ipc.DDE_REQUEST, item.encode() + b'\0', lparam=1, serial=serial))
    posts, _ = ipc.read_until_result(c, serial)
    return posts[0] if posts else None


c, ack, result = initiate('audalyx', 'system')
print('initiate_audalyx', repr(ack), result)
other, ack, result = initiate('Other', 'system')
print('initiate_other', repr(ack), result)
other.close()

reply = request(c, 'status', 10)
print('request', hex(reply['message']), repr(reply['data']))

stranger = ipc.connect(folder, target)
reply = request(stranger, 'status', 11)
print('request_unconnected', hex(reply['message']), reply['lparam'], repr(reply['data']))
stranger.close()

conversations = [c] + [initiate('Audalyx', 't%d' % (i % 2))[0] for i in range(9)]
eleventh, ack, _ = initiate('Audalyx', 't0')
print('eleventh', ack is not None)
eleventh.close()
conversations[3].send(ipc.frame(ipc.POST, ipc.DDE_TERMINATE))
time.sleep(0.2)
eleventh, ack, _ = initiate('Audalyx', 't0')
print('after_terminate', ack is not None)
conversations[4].close()
time.sleep(0.2)
twelfth, ack, _ = initiate('Audalyx', 't1')
print('after_close', ack is not None)

# SpectraVue: values are posted to every endpoint, notifications come back with bit 31.
sv = ipc.Endpoint(folder, 'SpectraVue')
me = ipc.Endpoint(folder, 'client-%d' % os.getpid())


def evaluate(expression):
    ipc.copydata(folder, target, 'CLCF', expression.encode(), me.name)
    return me.receive(message=ipc.WM_COPYDATA)['data'].rstrip(b'\0').decode()


ipc.copydata(folder, target, 'CLEC', b'svc.fc=7100000.9')
posted = sv.receive()
print('svc_post', posted['name'], posted['wparam'], posted['lparam'])
print('svc_fc', evaluate('svc.fc'))
ipc.send(folder, target, ipc.REGISTERED, name='SpectraVueExtMsg', wparam=96 | 0x80000000,
         lparam=2000000)
print('svc_fs', evaluate('svc.fs'))
ipc.send(folder, target, ipc.REGISTERED, name='SpectraVueExtMsg', wparam=96, lparam=5)
print('svc_fs_without_bit31', evaluate('svc.fs'))
ipc.copydata(folder, target, 'CLEC', b'svc.rfgain=12')
sv.receive()
ipc.send(folder, target, ipc.REGISTERED, name='SpectraVueExtMsg', wparam=144 | 0x80000000,
         lparam=99)
print('svc_rfgain', evaluate('svc.rfgain'))
print('svc_foo', evaluate('svc.foo'))
ipc.copydata(folder, target, 'CLEC', b'svc.pause')
posted = sv.receive()
print('svc_pause', posted['wparam'], posted['lparam'])
sv.close()
me.close()
