// Roland GS and MT-32 family system exclusive texts, by address byte.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

// GS patch-wide parameters, address 40 01 xx, by xx. "" rows print nothing.
// The chorus texts from 0x39 to 0x3F have no trailing space.
inline constexpr const char* gs_patch_params[] = {
    "patch name ",                               // 0x00
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x01 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x02 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x03 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x04 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x05 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x06 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x07 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x08 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x09 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0A ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0B ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0C ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0D ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0E ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x0F ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "\xce\xde\xb2\xbd\xd8\xbb\xde\xb0\xcc\xde ", // 0x10 ﾎﾞｲｽﾘｻﾞｰﾌﾞ
    "",                                          // 0x11
    "",                                          // 0x12
    "",                                          // 0x13
    "",                                          // 0x14
    "",                                          // 0x15
    "",                                          // 0x16
    "",                                          // 0x17
    "",                                          // 0x18
    "",                                          // 0x19
    "",                                          // 0x1A
    "",                                          // 0x1B
    "",                                          // 0x1C
    "",                                          // 0x1D
    "",                                          // 0x1E
    "",                                          // 0x1F
    "",                                          // 0x20
    "",                                          // 0x21
    "",                                          // 0x22
    "",                                          // 0x23
    "",                                          // 0x24
    "",                                          // 0x25
    "",                                          // 0x26
    "",                                          // 0x27
    "",                                          // 0x28
    "",                                          // 0x29
    "",                                          // 0x2A
    "",                                          // 0x2B
    "",                                          // 0x2C
    "",                                          // 0x2D
    "",                                          // 0x2E
    "",                                          // 0x2F
    "reverb macro ",                             // 0x30
    "reverb char ",                              // 0x31
    "reverb pre-lpf ",                           // 0x32
    "reverb level ",                             // 0x33
    "reverb time ",                              // 0x34
    "reverb feedback ",                          // 0x35
    "reverb send level ",                        // 0x36
    "reverb ? ",                                 // 0x37
    "chorus macro ",                             // 0x38
    "chorus pre-lpf",                            // 0x39
    "chorus level",                              // 0x3A
    "chorus feedback",                           // 0x3B
    "chorus delay",                              // 0x3C
    "chorus rate",                               // 0x3D
    "chorus depth",                              // 0x3E
    "chorus send level",                         // 0x3F
    "chorus ? ",                                 // 0x40
};
static_assert(sizeof gs_patch_params / sizeof gs_patch_params[0] == 0x41);

} // namespace smfscan
