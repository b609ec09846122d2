// Labels of the system common and real-time messages, by status F1..FE; the
// Japanese ones as their code-page-932 bytes. The undefined statuses (F4,
// F9, FD) print undefined_text.
// Texts as the listing spells them, byte for byte: see src/tables/README.md.
#pragma once

namespace smfscan {

inline constexpr const char* quarter_frame_text =                         // ｸｵｰﾀｰﾌﾚｰﾑﾒｯｾｰｼﾞ
    "\xb8\xb5\xb0\xc0\xb0\xcc\xda\xb0\xd1\xd2\xaf\xbe\xb0\xbc\xde";
inline constexpr const char* song_position_text = // ｿﾝｸﾞﾎﾟｼﾞｼｮﾝﾎﾟｲﾝﾀ
    "\xbf\xdd\xb8\xde\xce\xdf\xbc\xde\xbc\xae\xdd\xce\xdf\xb2\xdd\xc0";
inline constexpr const char* song_select_text = "\xbf\xdd\xb8\xde\xbe\xda\xb8\xc4";             // ｿﾝｸﾞｾﾚｸﾄ
inline constexpr const char* tune_request_text = "\xc1\xad\xb0\xdd\xd8\xb8\xb4\xbd\xc4";        // ﾁｭｰﾝﾘｸｴｽﾄ
inline constexpr const char* timing_clock_text = "\xc0\xb2\xd0\xdd\xb8\xde\xb8\xdb\xaf\xb8";    // ﾀｲﾐﾝｸﾞｸﾛｯｸ
inline constexpr const char* active_sensing_text = "\xb1\xb8\xc3\xa8\xcc\xde\xbe\xdd\xbc\xdd\xb8\xde(gm)"; // ｱｸﾃｨﾌﾞｾﾝｼﾝｸﾞ(gm)

} // namespace smfscan
