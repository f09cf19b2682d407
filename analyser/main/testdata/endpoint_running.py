"""Exits 0 when the endpoint accepts connections."""
import sys
import audalyx_ipc

try:
    audalyx_ipc.connect(sys.argv[1], sys.argv[2], 0.5).close()
except OSError:
    sys.exit(1)
