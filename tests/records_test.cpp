// The JSON view (/j): the records of the demo and of a fixture of every kind
// of line, inline; the rebuild of the file from its records; and the record
// invariants (fuzz/records_invariants.h) on every corpus file, fuzz seed and
// regression input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "records_invariants.h"
#include "seeds.h"
#include "support.h"

namespace smfscan::test {
namespace {

namespace fs = std::filesystem;
namespace inv = invariants;

const fs::path source_dir = fs::path(SMFSCAN_SOURCE_DIR);

// The records of the bytes, checked against every invariant first.
std::string checked_records_of(const Bytes& file, std::string_view name = "in.mid")
{
    const inv::RecordRuns r = inv::list_records_of(file, name);
    const char* breach = inv::find_records_breach(file, r);
    EXPECT_EQ(breach, nullptr) << breach;
    return r.records;
}

// The file made again from its records: the bytes fields, in order, read by
// the strict reader.
Bytes rebuilt(const std::string& records)
{
    Bytes out;
    for (std::string_view line : inv::lines_of(records)) {
        if (line.empty()) continue;
        inv::JsonRecord r;
        EXPECT_TRUE(inv::JsonReader(line).object(r)) << line;
        const inv::JsonValue* bytes = r.find("bytes");
        if (bytes == nullptr) continue;
        for (std::size_t i = 0; i + 1 < bytes->text.size(); i += 2)
            out.push_back(static_cast<std::uint8_t>(std::stoi(bytes->text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

void expect_invariants(const Bytes& file, const std::string& what)
{
    const inv::RecordRuns r = inv::list_records_of(file);
    const char* breach = inv::find_records_breach(file, r);
    if (breach != nullptr) ADD_FAILURE() << what << ": " << breach;
    const char* faults = inv::find_faults_breach(r, "in.mid");
    if (faults != nullptr) ADD_FAILURE() << what << ": " << faults;
    const char* notes = inv::find_notes_breach(r);
    if (notes != nullptr) ADD_FAILURE() << what << ": " << notes;
}

TEST(Records, DemoInline)
{
    const std::string text = slurp(source_dir / "examples" / "demo.mid");
    const Bytes demo(text.begin(), text.end());
    const std::string records = checked_records_of(demo, "demo.mid");
    EXPECT_EQ(records, R"json({"n":1,"offset":0,"bytes":"","kind":"file","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"filename=demo.mid"}
{"n":2,"offset":0,"bytes":"4d546864","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"standard MIDI file"}
{"n":3,"offset":4,"bytes":"00000006","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"header length=6"}
{"n":4,"offset":8,"bytes":"0001","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"format  =1"}
{"n":5,"offset":10,"bytes":"0003","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track   =3"}
{"n":6,"offset":12,"bytes":"01e0","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"division=480"}
{"n":7,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"mode    =delta time"}
{"n":8,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":""}
{"n":9,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"----------"}
{"n":10,"offset":14,"bytes":"4d54726b00000085","kind":"track","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track 0 data length=133"}
{"n":11,"offset":22,"bytes":"00ff030c736d667363616e2064656d6f","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x 3 l=x c track_n=smfscan demo","type":3,"length":12,"string":"smfscan demo"}
{"n":12,"offset":38,"bytes":"00ff021c28632920323032362074686520736d667363616e20617574686f7273","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x 2 l=x1c cpright=(c) 2026 the smfscan authors","type":2,"length":28,"string":"(c) 2026 the smfscan authors"}
{"n":13,"offset":70,"bytes":"00ff510307a120","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x51 l=x 3 tempo  =  7 a1 20 (500000) MM=120.000000","type":81,"length":3,"tempo":500000}
{"n":14,"offset":77,"bytes":"00ff580404021808","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x58 l=x 4 beat   =  4  2 18  8","type":88,"length":4,"numerator":4,"denominator":4}
{"n":15,"offset":85,"bytes":"00ff59020000","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x59 l=x 2 scale  =  0  0","type":89,"length":2,"sharps":0,"minor":false}
{"n":16,"offset":91,"bytes":"00f0057e7f0901f7","kind":"sysex","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 F0_sts l=5 7e 7f  9  1 f7 ;univ:non-realtime GM on","length":5}
{"n":17,"offset":99,"bytes":"00f00a4110421240007f0041f7","kind":"sysex","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 F0_sts l=10 41 10 42 12 40  0 7f  0 41 f7 ;Roland GS reset ","length":10}
{"n":18,"offset":112,"bytes":"00f00843104c00007e00f7","kind":"sysex","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 F0_sts l=8 43 10 4c  0  0 7e  0 f7 ;Yamaha XG on","length":8}
{"n":19,"offset":123,"bytes":"00f0077f7f04010064f7","kind":"sysex","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 F0_sts l=7 7f 7f  4  1  0 64 f7 ;univ:realtime master volume 100","length":7}
{"n":20,"offset":133,"bytes":"00ff06057665727365","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x 6 l=x 5 marker =verse","type":6,"length":5,"string":"verse"}
{"n":21,"offset":142,"bytes":"8f00ff5103087a23","kind":"meta","track":0,"channel":null,"delta":1920,"tick":1920,"ms":2000,"bar":"2:01:000","text":"     1920    0:02.000    2:01:000 meta t=x51 l=x 3 tempo  =  8 7a 23 (555555) MM=108.000108","type":81,"length":3,"tempo":555555}
{"n":22,"offset":150,"bytes":"8f00ff2f00","kind":"meta","track":0,"channel":null,"delta":1920,"tick":3840,"ms":4222,"bar":"3:01:000","text":"     1920    0:04.222    3:01:000 meta t=x2f l=x 0 endtrack","type":47,"length":0}
{"n":23,"offset":155,"bytes":"","kind":"end","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"---------- track 0 end"}
{"n":24,"offset":155,"bytes":"4d54726b00000064","kind":"track","track":1,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track 1 data length=100"}
{"n":25,"offset":163,"bytes":"00ff03055069616e6f","kind":"meta","track":1,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x 3 l=x 5 track_n=Piano","type":3,"length":5,"string":"Piano"}
{"n":26,"offset":172,"bytes":"00b00000","kind":"controller","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 contc p=  0 v=  0 bankselect(gs,xg) mu80 normal (GS)","status":176,"running":false,"controller":0,"value":0}
{"n":27,"offset":176,"bytes":"00b02000","kind":"controller","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 contc p= 32 v=  0 bankselect(gs,xg) sc88 default(LSB)","status":176,"running":false,"controller":32,"value":0}
{"n":28,"offset":180,"bytes":"00c000","kind":"program","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 progc p=  0 GM pf grand piano   LA acou piano 1 PCM a piano 1  ","status":192,"running":false,"program":0}
{"n":29,"offset":183,"bytes":"00b00764","kind":"controller","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 contc p=  7 v=100 main volum(gm)(MSB)","status":176,"running":false,"controller":7,"value":100}
{"n":30,"offset":187,"bytes":"00b00a40","kind":"controller","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 contc p= 10 v= 64 pan pot   (gm)(MSB)","status":176,"running":false,"controller":10,"value":64}
{"n":31,"offset":191,"bytes":"006500","kind":"controller","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 ----- p=101 v=  0 RPN:MSB gm edit","status":176,"running":true,"controller":101,"value":0}
{"n":32,"offset":194,"bytes":"006400","kind":"controller","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 ----- p=100 v=  0 RPN:LSB pitch_bend_sencitivity(gm)","status":176,"running":true,"controller":100,"value":0}
{"n":33,"offset":197,"bytes":"000602","kind":"controller","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 ----- p=  6 v=  2 data entry(gm)(MSB)","status":176,"running":true,"controller":6,"value":2}
{"n":34,"offset":200,"bytes":"00ff050682b382ad82e7","kind":"meta","track":1,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x 5 l=x 6 lyric  =さくら","type":5,"length":6,"string":"さくら"}
{"n":35,"offset":210,"bytes":"00903c64","kind":"note","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 nt_on k=x3c v=x64  C 4","status":144,"running":false,"key":60,"velocity":100,"end":38}
{"n":36,"offset":214,"bytes":"004064","kind":"note","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 ----- k=x40 v=x64  E 4","status":144,"running":true,"key":64,"velocity":100,"end":39}
{"n":37,"offset":217,"bytes":"004364","kind":"note","track":1,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 ----- k=x43 v=x64  G 4","status":144,"running":true,"key":67,"velocity":100,"end":40}
{"n":38,"offset":220,"bytes":"83603c00","kind":"note","track":1,"channel":0,"delta":480,"tick":480,"ms":500,"bar":"1:02:000","text":"      480    0:00.500    1:02:000 ch=0 ----- k=x3c v=x 0  C 4","status":144,"running":true,"key":60,"velocity":0,"start":35}
{"n":39,"offset":224,"bytes":"004000","kind":"note","track":1,"channel":0,"delta":0,"tick":480,"ms":500,"bar":"1:02:000","text":"        0    0:00.500    1:02:000 ch=0 ----- k=x40 v=x 0  E 4","status":144,"running":true,"key":64,"velocity":0,"start":36}
{"n":40,"offset":227,"bytes":"004300","kind":"note","track":1,"channel":0,"delta":0,"tick":480,"ms":500,"bar":"1:02:000","text":"        0    0:00.500    1:02:000 ch=0 ----- k=x43 v=x 0  G 4","status":144,"running":true,"key":67,"velocity":0,"start":37}
{"n":41,"offset":230,"bytes":"00e00050","kind":"pressure_bend","track":1,"channel":0,"delta":0,"tick":480,"ms":500,"bar":"1:02:000","text":"        0    0:00.500    1:02:000 ch=0 pitch l=x 0 m=x50 ;bend=2048","status":224,"running":false,"bend":2048}
{"n":42,"offset":234,"bytes":"00d030","kind":"pressure_bend","track":1,"channel":0,"delta":0,"tick":480,"ms":500,"bar":"1:02:000","text":"        0    0:00.500    1:02:000 ch=0 c_prs v=48","status":208,"running":false,"pressure":48}
{"n":43,"offset":237,"bytes":"8170e00040","kind":"pressure_bend","track":1,"channel":0,"delta":240,"tick":720,"ms":750,"bar":"1:02:240","text":"      240    0:00.750    1:02:240 ch=0 pitch l=x 0 m=x40 ;bend=0","status":224,"running":false,"bend":0}
{"n":44,"offset":242,"bytes":"00b0407f","kind":"controller","track":1,"channel":0,"delta":0,"tick":720,"ms":750,"bar":"1:02:240","text":"        0    0:00.750    1:02:240 ch=0 contc p= 64 v=127 hold 1(danper)(gm)","status":176,"running":false,"controller":64,"value":127}
{"n":45,"offset":246,"bytes":"00904850","kind":"note","track":1,"channel":0,"delta":0,"tick":720,"ms":750,"bar":"1:02:240","text":"        0    0:00.750    1:02:240 ch=0 nt_on k=x48 v=x50  C 5","status":144,"running":false,"key":72,"velocity":80,"end":46}
{"n":46,"offset":250,"bytes":"8360804840","kind":"note","track":1,"channel":0,"delta":480,"tick":1200,"ms":1250,"bar":"1:03:240","text":"      480    0:01.250    1:03:240 ch=0 n_off k=x48 v=x40  C 5","status":128,"running":false,"key":72,"velocity":64,"start":45}
{"n":47,"offset":255,"bytes":"00b04000","kind":"controller","track":1,"channel":0,"delta":0,"tick":1200,"ms":1250,"bar":"1:03:240","text":"        0    0:01.250    1:03:240 ch=0 contc p= 64 v=  0 hold 1(danper)(gm)","status":176,"running":false,"controller":64,"value":0}
{"n":48,"offset":259,"bytes":"00ff2f00","kind":"meta","track":1,"channel":null,"delta":0,"tick":1200,"ms":1250,"bar":"1:03:240","text":"        0    0:01.250    1:03:240 meta t=x2f l=x 0 endtrack","type":47,"length":0}
{"n":49,"offset":263,"bytes":"","kind":"end","track":1,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"---------- track 1 end"}
{"n":50,"offset":263,"bytes":"4d54726b00000033","kind":"track","track":2,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track 2 data length=51"}
{"n":51,"offset":271,"bytes":"00ff03054472756d73","kind":"meta","track":2,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x 3 l=x 5 track_n=Drums","type":3,"length":5,"string":"Drums"}
{"n":52,"offset":280,"bytes":"00c900","kind":"program","track":2,"channel":9,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=9 progc p=  0 GM pf grand piano   LA acou piano 1 PCM a piano 1  ","status":201,"running":false,"program":0}
{"n":53,"offset":283,"bytes":"00992464","kind":"note","track":2,"channel":9,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1","status":153,"running":false,"key":36,"velocity":100,"end":56}
{"n":54,"offset":287,"bytes":"002a50","kind":"note","track":2,"channel":9,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=9 ----- k=x2a v=x50  F#2 (GM) Closed Hi-Hat","status":153,"running":true,"key":42,"velocity":80,"end":55}
{"n":55,"offset":290,"bytes":"81702a00","kind":"note","track":2,"channel":9,"delta":240,"tick":240,"ms":250,"bar":"1:01:240","text":"      240    0:00.250    1:01:240 ch=9 ----- k=x2a v=x 0  F#2 (GM) Closed Hi-Hat","status":153,"running":true,"key":42,"velocity":0,"start":54}
{"n":56,"offset":294,"bytes":"002400","kind":"note","track":2,"channel":9,"delta":0,"tick":240,"ms":250,"bar":"1:01:240","text":"        0    0:00.250    1:01:240 ch=9 ----- k=x24 v=x 0  C 2 (GM) Bass Drum 1","status":153,"running":true,"key":36,"velocity":0,"start":53}
{"n":57,"offset":297,"bytes":"81702664","kind":"note","track":2,"channel":9,"delta":240,"tick":480,"ms":500,"bar":"1:02:000","text":"      240    0:00.500    1:02:000 ch=9 ----- k=x26 v=x64  D 2 (GM) Acoustic Snare","status":153,"running":true,"key":38,"velocity":100,"end":59}
{"n":58,"offset":301,"bytes":"002e50","kind":"note","track":2,"channel":9,"delta":0,"tick":480,"ms":500,"bar":"1:02:000","text":"        0    0:00.500    1:02:000 ch=9 ----- k=x2e v=x50  A#2 (GM) Open Hi-Hat","status":153,"running":true,"key":46,"velocity":80,"end":60}
{"n":59,"offset":304,"bytes":"81702600","kind":"note","track":2,"channel":9,"delta":240,"tick":720,"ms":750,"bar":"1:02:240","text":"      240    0:00.750    1:02:240 ch=9 ----- k=x26 v=x 0  D 2 (GM) Acoustic Snare","status":153,"running":true,"key":38,"velocity":0,"start":57}
{"n":60,"offset":308,"bytes":"002e00","kind":"note","track":2,"channel":9,"delta":0,"tick":720,"ms":750,"bar":"1:02:240","text":"        0    0:00.750    1:02:240 ch=9 ----- k=x2e v=x 0  A#2 (GM) Open Hi-Hat","status":153,"running":true,"key":46,"velocity":0,"start":58}
{"n":61,"offset":311,"bytes":"003170","kind":"note","track":2,"channel":9,"delta":0,"tick":720,"ms":750,"bar":"1:02:240","text":"        0    0:00.750    1:02:240 ch=9 ----- k=x31 v=x70  C#3 (GM) Crash Cymbal 1","status":153,"running":true,"key":49,"velocity":112,"end":62}
{"n":62,"offset":314,"bytes":"83603100","kind":"note","track":2,"channel":9,"delta":480,"tick":1200,"ms":1250,"bar":"1:03:240","text":"      480    0:01.250    1:03:240 ch=9 ----- k=x31 v=x 0  C#3 (GM) Crash Cymbal 1","status":153,"running":true,"key":49,"velocity":0,"start":61}
{"n":63,"offset":318,"bytes":"00ff2f00","kind":"meta","track":2,"channel":null,"delta":0,"tick":1200,"ms":1250,"bar":"1:03:240","text":"        0    0:01.250    1:03:240 meta t=x2f l=x 0 endtrack","type":47,"length":0}
{"n":64,"offset":322,"bytes":"","kind":"end","track":2,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"---------- track 2 end"}
{"n":65,"kind":"exit","exit":0,"size":322}
)json");
    EXPECT_EQ(rebuilt(records), demo);
}

Bytes le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// A RIFF file whose MIDI data holds a line of every kind: the wrapper, a
// chunk the reader does not know, every kind of event, an undefined status
// and a running status error, a note that the chunk's end cuts (the last
// track: its velocity is read past the end), debris up to the end of the
// data chunk, and a LIST of INFO texts after it.
Bytes every_kind_file()
{
    const Bytes midi = smf_header(1, 1, 96) + hex(R"( "XTRA" 00 00 00 02 01 02 )") +
                       track_with_length(68, hex(R"(
                           00 90 3C 64           # note on
                           00 3C 00              # the same under running status
                           00 B0 07 64           # controller
                           00 C0 05              # program
                           00 E0 00 40           # pitch bend 0
                           00 A0 3C 10           # polyphonic pressure
                           00 D0 20              # channel pressure
                           00 FF 03 03 "abc"     # track name
                           00 FF 51 03 07 A1 20  # tempo 500000
                           00 FF 58 04 06 03 18 08  # 6/8
                           00 FF 59 02 FD 01     # 3 flats, minor
                           00 F0 03 7E 7F F7     # system exclusive
                           00 F8                 # timing clock
                           00 F4                 # undefined
                           00 40                 # running status error
                           00 90 3C              # the chunk ends here
                           64                    # read past the end
                           00 FF 2F 00           # debris
                       )"));
    const Bytes list = hex(R"( "LIST" 10 00 00 00 "INFO" "INAM" 04 00 00 00 "song" )");
    return hex(R"( "RIFF" )") + le32(static_cast<std::uint32_t>(4 + 8 + midi.size() + list.size())) +
           hex(R"( "RMID" "data" )") + le32(static_cast<std::uint32_t>(midi.size())) + midi + list;
}

TEST(Records, EveryKindOfLineInline)
{
    const Bytes file = every_kind_file();
    const std::string records = checked_records_of(file);
    EXPECT_EQ(records, R"json({"n":1,"offset":0,"bytes":"","kind":"file","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"filename=in.mid"}
{"n":2,"offset":0,"bytes":"52494646","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"RIFF format"}
{"n":3,"offset":4,"bytes":"8d000000","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk size=141: 8d  0  0  0"}
{"n":4,"offset":8,"bytes":"524d4944","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"form  type=RMID"}
{"n":5,"offset":12,"bytes":"64617461","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk ID=data"}
{"n":6,"offset":16,"bytes":"69000000","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk size=105: 69  0  0  0"}
{"n":7,"offset":20,"bytes":"4d546864","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"standard MIDI file"}
{"n":8,"offset":24,"bytes":"00000006","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"header length=6"}
{"n":9,"offset":28,"bytes":"0001","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"format  =1"}
{"n":10,"offset":30,"bytes":"0001","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track   =1"}
{"n":11,"offset":32,"bytes":"0060","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"division=96"}
{"n":12,"offset":34,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"mode    =delta time"}
{"n":13,"offset":34,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":""}
{"n":14,"offset":34,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"----------"}
{"n":15,"offset":34,"bytes":"5854524100000002","kind":"chunk","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk XTRA length=2","faults":[{"level":"warning","code":"unknown_chunks","message":"a chunk of a type the reader does not know, 2 bytes, passed"}]}
{"n":16,"offset":42,"bytes":"0102","kind":"chunk","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"        1  2"}
{"n":17,"offset":44,"bytes":"4d54726b00000044","kind":"track","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track 0 data length=68","faults":[{"level":"error","code":"end_of_track_missing","message":"track 0: its last event is no End of Track (FF 2F 00)"}]}
{"n":18,"offset":52,"bytes":"00903c64","kind":"note","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 nt_on k=x3c v=x64  C 4","status":144,"running":false,"key":60,"velocity":100,"end":19}
{"n":19,"offset":56,"bytes":"003c00","kind":"note","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 ----- k=x3c v=x 0  C 4","status":144,"running":true,"key":60,"velocity":0,"start":18}
{"n":20,"offset":59,"bytes":"00b00764","kind":"controller","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 contc p=  7 v=100 main volum(gm)(MSB)","status":176,"running":false,"controller":7,"value":100}
{"n":21,"offset":63,"bytes":"00c005","kind":"program","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 progc p=  5 GM pf e-piano 2     LA elec piano 3 PCM a piano 7  ","status":192,"running":false,"program":5}
{"n":22,"offset":66,"bytes":"00e00040","kind":"pressure_bend","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 pitch l=x 0 m=x40 ;bend=0","status":224,"running":false,"bend":0}
{"n":23,"offset":70,"bytes":"00a03c10","kind":"pressure_bend","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 after k=x3c v=x10  C 4","status":160,"running":false,"key":60,"pressure":16}
{"n":24,"offset":74,"bytes":"00d020","kind":"pressure_bend","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 c_prs v=32","status":208,"running":false,"pressure":32}
{"n":25,"offset":77,"bytes":"00ff0303616263","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x 3 l=x 3 track_n=abc","type":3,"length":3,"string":"abc"}
{"n":26,"offset":84,"bytes":"00ff510307a120","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x51 l=x 3 tempo  =  7 a1 20 (500000) MM=120.000000","type":81,"length":3,"tempo":500000}
{"n":27,"offset":91,"bytes":"00ff580406031808","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x58 l=x 4 beat   =  6  3 18  8","type":88,"length":4,"numerator":6,"denominator":8}
{"n":28,"offset":99,"bytes":"00ff5902fd01","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x59 l=x 2 scale  = fd  1","type":89,"length":2,"sharps":-3,"minor":true}
{"n":29,"offset":105,"bytes":"00f0037e7ff7","kind":"sysex","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 F0_sts l=3 7e 7f f7 ;univ:non-realtime ","length":3}
{"n":30,"offset":111,"bytes":"00f8","kind":"system","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ﾀｲﾐﾝｸﾞｸﾛｯｸ","faults":[{"level":"warning","code":"system_message","message":"track 0, tick 0: system real-time message xf8 inside a track"}]}
{"n":31,"offset":113,"bytes":"00f4","kind":"other","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 未定義","faults":[{"level":"error","code":"undefined_status","message":"track 0, tick 0: status xf4 is undefined"}]}
{"n":32,"offset":115,"bytes":"0040","kind":"other","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ---- -----running status error 40","faults":[{"level":"error","code":"running_status_error","message":"track 0, tick 0: data byte x40 where no running status is in effect"}]}
{"n":33,"offset":117,"bytes":"00903c64","kind":"note","track":0,"channel":0,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ch=0 nt_on k=x3c---------- track 0 end","status":144,"running":false,"key":60,"velocity":100,"end":null,"faults":[{"level":"error","code":"event_past_chunk","message":"track 0, tick 0: the event runs past the end of track 0's chunk (its length is wrong, or the file is cut)"},{"level":"warning","code":"note_unterminated","message":"track 0, tick 0: the note of key x3c on channel 0 never ends: no note-off before the track's end"},{"level":"warning","code":"debris","message":"5 bytes after the end of track 0's chunk are no chunk"}]}
{"n":34,"offset":121,"bytes":"","kind":"note","track":0,"channel":0,"delta":null,"tick":null,"ms":null,"bar":null,"text":" v=x64  C 4"}
{"n":35,"offset":121,"bytes":"","kind":"end","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"---------- track 1 end"}
{"n":36,"offset":121,"bytes":"00ff2f00","kind":"other","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 ---------- track 2 end"}
{"n":37,"offset":125,"bytes":"","kind":"other","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"meta ---------- track 3 end"}
{"n":38,"offset":125,"bytes":"","kind":"other","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"t=x2f---------- track 4 end"}
{"n":39,"offset":125,"bytes":"","kind":"other","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":" l=x 0 endtrack"}
{"n":40,"offset":125,"bytes":"","kind":"end","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"---------- track 5 end"}
{"n":41,"offset":125,"bytes":"","kind":"chunk","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"RIFF chunks after the MIDI data"}
{"n":42,"offset":125,"bytes":"4c495354","kind":"chunk","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk ID=LIST"}
{"n":43,"offset":129,"bytes":"10000000","kind":"chunk","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk size=16: 10  0  0  0"}
{"n":44,"offset":133,"bytes":"494e464f","kind":"chunk","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"form  type=INFO"}
{"n":45,"offset":137,"bytes":"494e414d","kind":"chunk","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk ID=INAM"}
{"n":46,"offset":141,"bytes":"04000000","kind":"chunk","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"chunk size=4:  4  0  0  0"}
{"n":47,"offset":145,"bytes":"736f6e67","kind":"chunk","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"text=song"}
{"n":48,"kind":"exit","exit":0,"size":149}
)json");
    EXPECT_EQ(rebuilt(records), file);
}

// Where the listing stops early, the rest of the file follows as unread
// records; where the file ends too soon, the failure line owns the bytes of
// the read that failed.
TEST(Records, FailuresInline)
{
    struct Case {
        const char* what;
        Bytes file;
        const char* records;
    } cases[] = {
        {"a chunk tag that is no name: the listing stops there",
         smf_header(0, 2, 96) + track(hex("00 FF 2F 00")) + hex(R"( 01 02 03 04 "rest" )"), R"json({"n":1,"offset":0,"bytes":"","kind":"file","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"filename=in.mid"}
{"n":2,"offset":0,"bytes":"4d546864","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"standard MIDI file"}
{"n":3,"offset":4,"bytes":"00000006","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"header length=6"}
{"n":4,"offset":8,"bytes":"0000","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"format  =0"}
{"n":5,"offset":10,"bytes":"0002","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track   =2","faults":[{"level":"error","code":"format0_tracks","message":"format 0 announces 2 tracks, not 1"}]}
{"n":6,"offset":12,"bytes":"0060","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"division=96"}
{"n":7,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"mode    =delta time"}
{"n":8,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":""}
{"n":9,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"----------"}
{"n":10,"offset":14,"bytes":"4d54726b00000004","kind":"track","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track 0 data length=4"}
{"n":11,"offset":22,"bytes":"00ff2f00","kind":"meta","track":0,"channel":null,"delta":0,"tick":0,"ms":0,"bar":"1:01:000","text":"        0    0:00.000    1:01:000 meta t=x2f l=x 0 endtrack","type":47,"length":0}
{"n":12,"offset":26,"bytes":"","kind":"end","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"---------- track 0 end"}
{"n":13,"offset":26,"bytes":"01020304","kind":"other","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"\\x01\\x02\\x03\\x04"}
{"n":14,"offset":30,"bytes":"","kind":"failure","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"smfscan:this file is not midi file","faults":[{"level":"error","code":"not_midi","message":"no track chunk where one must be"}]}
{"n":15,"offset":30,"bytes":"72657374","kind":"unread"}
{"n":16,"kind":"exit","exit":1,"size":34,"faults":[{"level":"error","code":"tracks_missing","message":"the input ends after 1 of the 2 tracks the header announces"}]}
)json"},
        // The message ends the track line begun before it: the record is the
        // failure's (a script that looks for failures finds it), with the
        // track line's bytes and number.
        {"a track length cut short by the end of the file", smf_header(0, 1, 96) + hex(R"( "MTrk" 00 00 )"),
         R"json({"n":1,"offset":0,"bytes":"","kind":"file","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"filename=in.mid"}
{"n":2,"offset":0,"bytes":"4d546864","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"standard MIDI file"}
{"n":3,"offset":4,"bytes":"00000006","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"header length=6"}
{"n":4,"offset":8,"bytes":"0000","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"format  =0"}
{"n":5,"offset":10,"bytes":"0001","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track   =1"}
{"n":6,"offset":12,"bytes":"0060","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"division=96"}
{"n":7,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"mode    =delta time"}
{"n":8,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":""}
{"n":9,"offset":14,"bytes":"","kind":"header","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"----------"}
{"n":10,"offset":14,"bytes":"4d54726b0000","kind":"failure","track":0,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"track 0smfscan:can't read"}
{"n":11,"kind":"exit","exit":1,"size":20,"faults":[{"level":"error","code":"track_cut","message":"the input ends in track 0's length"}]}
)json"},
        {"no MIDI file at all", hex(R"( "RIFX" 00 11 22 33 44 )"), R"json({"n":1,"offset":0,"bytes":"","kind":"file","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"filename=in.mid"}
{"n":2,"offset":0,"bytes":"52494658","kind":"failure","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"smfscan:this file is not midi file","faults":[{"level":"error","code":"not_midi","message":"no header chunk where one must be"}]}
{"n":3,"offset":4,"bytes":"0011223344","kind":"unread"}
{"n":4,"kind":"exit","exit":1,"size":9}
)json"},
        {"an empty file", Bytes{}, R"json({"n":1,"offset":0,"bytes":"","kind":"file","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"filename=in.mid"}
{"n":2,"offset":0,"bytes":"","kind":"failure","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"smfscan:can't read","faults":[{"level":"error","code":"header_short","message":"the input ends inside the header"}]}
{"n":3,"kind":"exit","exit":1,"size":0}
)json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string records = checked_records_of(c.file);
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(rebuilt(records), c.file);
    }
}

// The command line: `smfscan /j FILE` writes what list_records makes of the
// file under the name as given, with its status, from a file and from a pipe.
TEST(Records, CommandLineWritesTheRecords)
{
    const fs::path demo = source_dir / "examples" / "demo.mid";
    const std::string text = slurp(demo);
    const std::string expected = checked_records_of(Bytes(text.begin(), text.end()), demo.string());
    const Result r = run_program(SMFSCAN_BINARY, {"/j", demo.string()}, fs::temp_directory_path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
#ifndef _WIN32
    const Result piped = run_program("/bin/sh", {"-c", "cat \"$1\" | \"$0\" /j /dev/stdin", SMFSCAN_BINARY, demo.string()},
                                     fs::temp_directory_path());
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(rebuilt(piped.out), Bytes(text.begin(), text.end()));
#endif
}

TEST(Records, FileThatCannotBeOpened)
{
    StringOutput out;
    auto w = std::make_unique<Writer>(out);
    const fs::path missing = fs::temp_directory_path() / "smfscan-records-no-such-file.mid";
    EXPECT_EQ(list_records({.shown_name = "gone.mid", .file = missing.c_str()}, *w), 1);
    EXPECT_EQ(out.text, R"json({"n":1,"offset":0,"bytes":"","kind":"file","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"filename=gone.mid"}
{"n":2,"offset":0,"bytes":"","kind":"failure","track":null,"channel":null,"delta":null,"tick":null,"ms":null,"bar":null,"text":"smfscan:can't open"}
{"n":3,"kind":"exit","exit":1,"size":null}
)json");
}

// "ms" and "bar" as the columns show them, from fields with blanks in front
// to fields wider than their width (division 96, 120 beats a minute, 4/4).
TEST(Records, TimesOfEveryWidth)
{
    struct Case {
        std::uint32_t delta;
        std::int64_t ms;
        const char* bar;
    } cases[] = {
        {0, 0, "1:01:000"},
        {95, 495, "1:01:095"},                  // 494.79 ms, rounded as the column rounds
        {383616, 1998000, "1000:01:000"},       // a bar of four digits
        {11520000, 60000000, "30001:01:000"},   // 1000 minutes; the bar wider than its field
        {115200000, 600000000, "300001:01:000"}, // 10000 minutes, wider too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        const Bytes file = smf_header(0, 1, 96) + track(varlen(c.delta) + hex("90 3C 40 00 FF 2F 00"));
        const std::string records = checked_records_of(file);
        int found = 0;
        for (std::string_view line : inv::lines_of(records)) {
            inv::JsonRecord r;
            if (line.empty() || !inv::JsonReader(line).object(r) || r.find("kind")->text != "note") continue;
            ++found;
            EXPECT_EQ(r.find("ms")->number, c.ms) << line;
            EXPECT_EQ(r.find("bar")->text, c.bar) << line;
        }
        EXPECT_EQ(found, 1);
    }
}

// In format 2 each track keeps its own tempo: the last event of the first
// track and the first of the second at the same tick, at 240 and at 120
// beats a minute.
TEST(Records, SameTickOfTracksWithTheirOwnTempo)
{
    const Bytes file = smf_header(2, 2, 96) + track(hex("00 FF 51 03 03 D0 90  60 90 3C 40")) +
                       track(hex("60 90 3C 40  00 FF 2F 00"));
    std::vector<std::int64_t> ms;
    const std::string records = checked_records_of(file); // the lines below are views into it
    for (std::string_view line : inv::lines_of(records)) {
        inv::JsonRecord r;
        if (line.empty() || !inv::JsonReader(line).object(r) || r.find("kind")->text != "note") continue;
        EXPECT_EQ(r.find("tick")->number, 96) << line;
        EXPECT_EQ(r.find("bar")->text, "1:02:000") << line;
        ms.push_back(r.find("ms")->number);
    }
    EXPECT_EQ(ms, (std::vector<std::int64_t>{250, 500}));
}

// Texts of the file with bytes that a JSON string escapes: the line's text
// and the meta event's string escaped alike, and the time fields read from
// the line as ever. The many texts make a listing that reaches the records
// in several pieces, cut inside escaped lines.
TEST(Records, EscapedTextsKeepTheirFields)
{
    struct Case {
        const char* what;
        std::string text;
        int events;
        const char* shown;   // as the listing shows it
        const char* escaped; // as the records write it
    } cases[] = {
        {"quotes", "say \"hi\"", 1, "say \"hi\"", R"(say \"hi\")"},
        {"a backslash", "C:\\midi", 1, "C:\\midi", R"(C:\\midi)"},
        {"a tab", "a\tb", 1, "a\tb", R"(a\u0009b)"},
        {"a control byte the listing spells out", "a\x01", 1, "a\\x01", R"(a\\x01)"},
        {"escapes only", "\"\\", 1, "\"\\", R"(\"\\)"},
        {"many texts", "\"\\\t\"\\\t\"\\\t\"\\\t\"\\\t\"\\\t", 4000, "\"\\\t\"\\\t\"\\\t\"\\\t\"\\\t\"\\\t",
         R"(\"\\\u0009\"\\\u0009\"\\\u0009\"\\\u0009\"\\\u0009\"\\\u0009)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes text(c.text.begin(), c.text.end());
        Bytes events;
        for (int i = 0; i < c.events; ++i)
            events = events + hex(i == 0 ? "60 FF 01" : "00 FF 01") + varlen(static_cast<std::uint32_t>(text.size())) + text;
        const Bytes file = smf_header(0, 1, 96) + track(events + hex("00 FF 2F 00"));
        const std::string records = checked_records_of(file);
        std::string in_text = "=", as_string = ",\"string\":\"";
        in_text.append(c.escaped).append("\",\"type\":1,");
        as_string.append(c.escaped).append("\"}");
        int found = 0;
        for (std::string_view line : inv::lines_of(records)) {
            inv::JsonRecord r;
            if (line.empty() || !inv::JsonReader(line).object(r) || r.find("type") == nullptr ||
                r.find("type")->number != 1)
                continue;
            ++found;
            ASSERT_NE(r.find("string"), nullptr) << line;
            EXPECT_EQ(r.find("string")->text, c.shown) << line;
            EXPECT_EQ(r.find("ms")->number, 500) << line;
            EXPECT_EQ(r.find("bar")->text, "1:02:000") << line;
            EXPECT_NE(line.find(in_text), std::string_view::npos) << line;
            EXPECT_TRUE(line.ends_with(as_string)) << line;
        }
        EXPECT_EQ(found, c.events);
        EXPECT_EQ(rebuilt(records), file);
    }
}

// A line whose bytes pass 65,536 goes on in "more" records, none larger.
TEST(Records, LongLineContinuesInMoreRecords)
{
    Bytes body(70000, 0x11);
    const Bytes sysex = hex("00 F0") + varlen(static_cast<std::uint32_t>(body.size() + 1)) + body + hex("F7");
    const Bytes file = smf_header(0, 1, 96) + track(sysex + hex("00 FF 2F 00"));
    const std::string records = checked_records_of(file);
    std::vector<std::string> kinds;
    std::vector<std::size_t> sizes;
    for (std::string_view line : inv::lines_of(records)) {
        if (line.empty()) continue;
        inv::JsonRecord r;
        ASSERT_TRUE(inv::JsonReader(line).object(r));
        kinds.push_back(r.find("kind")->text);
        const inv::JsonValue* bytes = r.find("bytes");
        sizes.push_back(bytes ? bytes->text.size() / 2 : 0);
    }
    const std::vector<std::string> expected_kinds = {"file",   "header", "header", "header", "header", "header",
                                                     "header", "header", "header", "track",  "sysex",  "more",
                                                     "meta",   "end",    "exit"};
    EXPECT_EQ(kinds, expected_kinds);
    ASSERT_EQ(sizes.size(), expected_kinds.size());
    EXPECT_EQ(sizes[10], 65536u);                      // delta, F0, length and the body's start
    EXPECT_EQ(sizes[11], 2 + 3 + 70000 + 1 - 65536u);  // the rest of the body and F7
    EXPECT_EQ(rebuilt(records), file);
}

TEST(Records, EverySeedAndRegressionInputKeepsTheInvariants)
{
    const std::vector<seeds::Seed> all = seeds::parse(slurp(source_dir / "fuzz" / "seeds.hex"));
    ASSERT_FALSE(all.empty());
    for (const seeds::Seed& s : all) expect_invariants(s.bytes, "seed " + s.name);
    for (const auto& entry : fs::directory_iterator(source_dir / "fuzz" / "regressions")) {
        const std::string text = slurp(entry.path());
        expect_invariants(Bytes(text.begin(), text.end()), entry.path().string());
    }
}

// The corpus in parts, each a test of its own (see corpus_files).
class RecordsOfTheCorpus : public ::testing::TestWithParam<int> {};

TEST_P(RecordsOfTheCorpus, EveryFileKeepsTheInvariants)
{
    const fs::path corpus = corpus_dir();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus << " (set SMFSCAN_CORPUS_DIR)";
    int files = 0;
    for (const fs::path& path : corpus_files(GetParam())) {
        const std::string text = slurp(path);
        expect_invariants(Bytes(text.begin(), text.end()), path.string());
        ++files;
    }
    EXPECT_GT(files, 0);
    std::cout << "[          ] " << files << " corpus files\n";
}
INSTANTIATE_TEST_SUITE_P(Part, RecordsOfTheCorpus, ::testing::Range(0, corpus_shards));

} // namespace
} // namespace smfscan::test
