/*
 * Decodes a JPEG in memory with libjpeg down to its last row and reports the first reason to
 * refuse it. libjpeg's error exit, its warnings and the progress monitor all leave decode by
 * longjmp with a Fault set in the Decoder. jpegFault turns that Fault into a French message. The
 * side check comes after the header and before any decoding, the scan count during decoding, and
 * the trailing-byte check after the end.
 */
#include "webserver/JpegCheck.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h> // after jpeglib.h, which it needs

namespace webserver {
namespace {

enum class Fault { None, NotJpeg, Damaged, Memory, Scans, Side, Trailing };

// Only plain data here: the decoder leaves by longjmp.
struct Decoder {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    int maxScans;
    Fault fault;
    unsigned width, height;
};

Decoder& decoderOf(j_common_ptr c) {
    // `info` is the first member: the struct and its decoder share their address.
    return *reinterpret_cast<Decoder*>(c);
}

[[noreturn]] void stop(j_common_ptr c, Fault fault) {
    decoderOf(c).fault = fault;
    std::longjmp(decoderOf(c).jump, 1);
}

// stop never returns, so the cases do not fall through. Codes other than the four listed count as
// damage.
void onError(j_common_ptr c) {
    switch (c->err->msg_code) {
    case JERR_NO_SOI:
    case JERR_INPUT_EMPTY:
        stop(c, Fault::NotJpeg);
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
        stop(c, Fault::Memory);
    default:
        stop(c, Fault::Damaged);
    }
}

// A warning is a damaged file: libjpeg goes on past a premature end or corrupt data with grey
// or garbled rows.
void onMessage(j_common_ptr c, int level) {
    // libjpeg passes a negative level for warnings. Trace messages are ignored, and none is
    // printed because the default emitter is replaced.
    if (level < 0) stop(c, Fault::Damaged);
}

void onProgress(j_common_ptr c) {
    // With maxScans 64, a progressive file of 65 scans is stopped as its 65th scan starts.
    if (reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > decoderOf(c).maxScans) stop(c, Fault::Scans);
}

Fault decode(Decoder& d, std::string_view bytes, const JpegBounds& bounds) {
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = onError;
    d.errors.emit_message = onMessage;
    d.maxScans = bounds.maxScans;
    d.fault = Fault::None;
    // setjmp returns non-zero when a handler longjmps here; the decoder is then destroyed and the
    // recorded fault returned.
    if (setjmp(d.jump)) {
        jpeg_destroy_decompress(&d.info);
        return d.fault;
    }
    jpeg_create_decompress(&d.info);
    d.info.mem->max_memory_to_use = bounds.maxDecoderBytes;
    d.progress.progress_monitor = onProgress;
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // TRUE demands an image, so a stream holding tables alone is an error.
    jpeg_read_header(&d.info, TRUE);
    d.width = d.info.image_width;
    d.height = d.info.image_height;
    // Checked before jpeg_start_decompress allocates anything for the picture: with maxSide 2048,
    // a 2049 x 100 image is refused.
    if (d.width > bounds.maxSide || d.height > bounds.maxSide) stop(reinterpret_cast<j_common_ptr>(&d.info), Fault::Side);
    jpeg_start_decompress(&d.info);
    // One output row from the image pool, freed with the decoder. Every row is read, so each scan
    // is really decoded and warns of its damage.
    JSAMPARRAY row = (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                                 d.info.output_width * static_cast<JDIMENSION>(d.info.output_components), 1);
    while (d.info.output_scanline < d.info.output_height)
        jpeg_read_scanlines(&d.info, row, 1);
    jpeg_finish_decompress(&d.info);
    // Bytes the source still holds after the end-of-image marker are data past the picture.
    const bool trailing = d.info.src->bytes_in_buffer > 0;
    jpeg_destroy_decompress(&d.info);
    return trailing ? Fault::Trailing : Fault::None;
}

} // namespace

std::string jpegFault(std::string_view bytes, const std::string& shownName, const JpegBounds& bounds) {
    // Decoder{} zeroes width and height, so a fault before the header is read leaves both at 0.
    Decoder d{};
    switch (decode(d, bytes, bounds)) {
    case Fault::None:
        return {};
    case Fault::NotJpeg:
        return "Le fichier " + shownName + " n'est pas une image JPEG";
    case Fault::Damaged:
        return "La photo " + shownName + " est incomplète ou abîmée : elle n'a pas pu être lue en entier";
    case Fault::Memory:
        return "La photo " + shownName + " demande trop de mémoire pour être lue";
    case Fault::Scans:
        return "La photo " + shownName + " compte plus de " + std::to_string(bounds.maxScans) +
               " passes progressives";
    case Fault::Side:
        return "La photo " + shownName + " mesure " + std::to_string(d.width) + " x " + std::to_string(d.height) +
               " pixels : au plus " + std::to_string(bounds.maxSide) + " de côté";
    case Fault::Trailing:
        return "La photo " + shownName + " porte des données après la fin de l'image";
    }
    return {};
}

} // namespace webserver
