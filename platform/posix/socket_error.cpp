/*
 * Keeps one last error for each thread and translates errno values to Windows Sockets numbers. The
 * two are separate: ToWsaError only returns its result, and a caller that wants it remembered
 * passes it to WSASetLastError.
 */
#include "platform/posix/socket_error.h"

#include <cerrno>
#include <utility>

namespace {

thread_local int g_lastError = 0;

}  // namespace

int WSAGetLastError() {
    return g_lastError;
}

void WSASetLastError(int error) {
    g_lastError = error;
}

int ToWsaError(int error) {
    // Several errno values may share one result, as EPIPE and ECONNRESET do. EINPROGRESS becomes
    // WSAEWOULDBLOCK because Windows Sockets reports a non-blocking connect under way like that.
    static const std::pair<int, int> kTable[] = {
        {EINTR, WSAEINTR},
        {EACCES, WSAEACCES},
        {EPERM, WSAEACCES},
        {EFAULT, WSAEFAULT},
        {EINVAL, WSAEINVAL},
        {EMFILE, WSAEMFILE},
        {ENFILE, WSAEMFILE},
        {EAGAIN, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {EALREADY, WSAEALREADY},
        {EBADF, WSAENOTSOCK},
        {ENOTSOCK, WSAENOTSOCK},
        {EMSGSIZE, WSAEMSGSIZE},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH},
        {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ENOBUFS, WSAENOBUFS},
        {ENOMEM, WSAENOBUFS},
        {EISCONN, WSAEISCONN},
        {ENOTCONN, WSAENOTCONN},
        {ESHUTDOWN, WSAESHUTDOWN},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNREFUSED, WSAECONNREFUSED},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {EHOSTDOWN, WSAEHOSTUNREACH},
    };
    // The first match wins, so an errno value needs just one row.
    for (const auto& [posix, wsa] : kTable) {
        if (posix == error) {
            return wsa;
        }
    }
    return WSAECONNABORTED;
}
