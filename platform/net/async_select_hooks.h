// What the socket calls tell the notification layer, so that it re-arms a notification the way
// the callers expect: a read notification comes again only after a receive, an accept
// notification after an accept, a write notification after a send that would have blocked.
// Internal to platform/net.
#pragma once

namespace platform::net {

class MessageWindow;

namespace detail {

void note_receive_called(int socket);
void note_accept_called(int listener);
void note_send_blocked(int socket);
void note_connect_started(int socket, bool connected_at_once);
void forget_socket(int socket);
void forget_window(const MessageWindow* window);

}  // namespace detail
}  // namespace platform::net
