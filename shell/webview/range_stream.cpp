/*
 * Defines a private GInputStream subtype that owns a file descriptor, a position and a count of
 * bytes left, reading each chunk with pread at the position so the descriptor's own offset is
 * never used. range_stream_new takes the descriptor from the FileHandle; closing or finalising
 * closes it once, since close_descriptor resets fd to -1.
 */
#include "webview/range_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

struct ShellRangeStream {
    GInputStream parent;
    int fd;
    guint64 position;
    guint64 remaining;
};

struct ShellRangeStreamClass {
    GInputStreamClass parent_class;
};

G_DEFINE_TYPE(ShellRangeStream, shell_range_stream, G_TYPE_INPUT_STREAM)

gssize range_read(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
    auto* self = reinterpret_cast<ShellRangeStream*>(stream);
    if (self->remaining == 0 || self->fd < 0) return 0;
    // A read never asks for more than remains, so with 10 bytes left a 4096-byte request reads at
    // most 10.
    count = static_cast<gsize>(std::min<guint64>(count, self->remaining));
    ssize_t read;
    do {
        read = ::pread(self->fd, buffer, count, static_cast<off_t>(self->position));
    } while (read < 0 && errno == EINTR);
    if (read < 0) {
        int code = errno;
        g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), g_strerror(code));
        return -1;
    }
    // A file that shrank since it was opened ends the stream early.
    if (read == 0) self->remaining = 0;
    self->position += static_cast<guint64>(read);
    // The subtraction is clamped, so remaining never wraps below zero.
    self->remaining -= std::min<guint64>(self->remaining, static_cast<guint64>(read));
    return read;
}

void close_descriptor(ShellRangeStream* self) {
    if (self->fd >= 0) ::close(self->fd);
    self->fd = -1;
}

gboolean range_close(GInputStream* stream, GCancellable*, GError**) {
    close_descriptor(reinterpret_cast<ShellRangeStream*>(stream));
    return TRUE;
}

void range_finalize(GObject* object) {
    close_descriptor(reinterpret_cast<ShellRangeStream*>(object));
    G_OBJECT_CLASS(shell_range_stream_parent_class)->finalize(object);
}

void shell_range_stream_class_init(ShellRangeStreamClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = range_finalize;
    G_INPUT_STREAM_CLASS(klass)->read_fn = range_read;
    G_INPUT_STREAM_CLASS(klass)->close_fn = range_close;
}

// A fresh stream holds no descriptor, so a read returns 0 and finalising closes nothing.
void shell_range_stream_init(ShellRangeStream* self) { self->fd = -1; }

}  // namespace

namespace shell::webview {

GInputStream* range_stream_new(FileHandle file, std::uint64_t offset, std::uint64_t length) {
    auto* stream = static_cast<ShellRangeStream*>(g_object_new(shell_range_stream_get_type(), nullptr));
    stream->fd = file.release();
    stream->position = offset;
    stream->remaining = length;
    return G_INPUT_STREAM(stream);
}

}  // namespace shell::webview
