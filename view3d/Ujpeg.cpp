#include "view3d/Ujpeg.h"

#include <cstdio>
#include <csetjmp>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/Usafefile.h"
#include "resources/Cp1252.h"

namespace {

struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// The library reports a failure by a call that must not return.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

} // namespace

bool SaveJpegFile(const std::string& path, int width, int height, const uint8_t* rgb,
                  int bytesPerRow, int quality, std::string* reason) {
    if (width <= 0 || height <= 0 || !rgb || bytesPerRow < 3 * width) return false;
    cReplacingFile file;
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (!file.Open(path)) return fail(file.Error());
    jpeg_compress_struct cinfo{};
    ErrorJump err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    errno = 0;
    if (setjmp(err.jump)) {
        // The library gives up at the write that failed, whose reason the file keeps.
        const std::string why =
            file.Error().empty() ? SystemErrorText(errno ? errno : EIO) : file.Error();
        jpeg_destroy_compress(&cinfo);
        file.Abort();
        return fail(why);
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.File());
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) *
                                                      static_cast<size_t>(bytesPerRow));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // A short write (a full disk) leaves the stream's error flag set, which the commit reports.
    return file.Commit() || fail(file.Error());
}
