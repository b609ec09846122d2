// The native part of the Python package (smfscan._smfscan): the reader's
// views over one file, and the scan of many, each releasing the GIL while it
// reads. The package's __init__.py checks the arguments and turns them into
// what these calls take: a path as the system's bytes, or the file's bytes.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/midi.h"
#include "io/folders.h"
#include "io/output.h"
#include "io/writer.h"
#include "python/json_objects.h"
#include "python/rows.h"
#include "python/summary_pool.h"
#include "smf/faults.h"
#include "smf/file_reading.h"
#include "smf/listing.h"
#include "smf/note_view.h"
#include "smf/notes.h"
#include "smf/records.h"
#include "smf/summary.h"
#include "smf/track_reader.h"

namespace py = pybind11;

namespace smfscan::python {

namespace {

// What the name line and the summary's "file" show for bytes given in
// memory: no path names them.
constexpr std::string_view bytes_name = "<bytes>";

// The input of a call: a path (the system's bytes) or the file's bytes. The
// bytes of a `bytes` object are read where they are, the object held; any
// other buffer (a bytearray, a memoryview) may change while the GIL is
// released, so its bytes are copied first.
class Source {
public:
    Source(const py::object& path, const py::object& data)
    {
        if (!path.is_none()) {
            path_ = path.cast<std::string>();
            return;
        }
        if (PyBytes_Check(data.ptr())) {
            held_ = data;
            bytes_ = {reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(data.ptr())),
                      static_cast<std::size_t>(PyBytes_GET_SIZE(data.ptr()))};
            return;
        }
        Py_buffer view;
        if (PyObject_GetBuffer(data.ptr(), &view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
        const auto* start = static_cast<const std::uint8_t*>(view.buf);
        try {
            copy_.assign(start, start + view.len);
        } catch (...) {
            PyBuffer_Release(&view);
            throw;
        }
        PyBuffer_Release(&view);
        bytes_ = copy_;
    }

    bool is_file() const { return path_.has_value(); }
    // The name the views show: the path as given, or bytes_name.
    std::string_view shown() const { return path_ ? std::string_view(*path_) : bytes_name; }
    const NativeChar* file() const { return path_ ? path_->c_str() : nullptr; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    NamedInput named() const { return {.shown_name = shown(), .file = file(), .bytes = bytes_}; }

private:
    std::optional<std::string> path_;
    py::object held_;
    std::vector<std::uint8_t> copy_;
    std::span<const std::uint8_t> bytes_;
};

// The input as the views that read a file once take it (/i, /v, /n), with
// the size /i shows: the system's for a regular file, and the bytes for
// bytes, as /i shows them for a file of those bytes. Called without the GIL.
SummaryInput summary_input(const Source& source)
{
    SummaryInput input{.path = source.shown(), .file = source.file(), .bytes = source.bytes()};
    input.size = source.is_file() ? regular_file_size(source.file()) : std::optional(source.bytes().size());
    return input;
}

// A Python error is set (the Python error indicator of this thread): thrown
// out of the reading, and raised once the GIL is back.
struct PythonError {};

// A new reference from the C API, or the error it set raised.
py::object owned(PyObject* p)
{
    if (p == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(p);
}

// The listing, written straight into the bytes object that listing()
// returns, its room doubled as it fills: a long listing is written once,
// never copied, and the GIL is taken only to grow it (a dozen times for the
// longest; the allocator moves a large block without copying it).
class BytesOutput final : public Output {
public:
    // Called with the GIL.
    BytesOutput() : bytes_(PyBytes_FromStringAndSize(nullptr, initial_room)), room_(initial_room)
    {
        if (bytes_ == nullptr) throw py::error_already_set();
    }
    ~BytesOutput() { Py_XDECREF(bytes_); }
    BytesOutput(const BytesOutput&) = delete;
    BytesOutput& operator=(const BytesOutput&) = delete;

    void write(const char* data, std::size_t n) override
    {
        if (n > room_ - size_) grow(size_ + n);
        std::memcpy(PyBytes_AS_STRING(bytes_) + size_, data, n);
        size_ += n;
    }
    std::size_t write_size() const override { return 1 << 16; }

    // The bytes written, cut to their length. Called with the GIL.
    py::bytes take()
    {
        if (_PyBytes_Resize(&bytes_, static_cast<Py_ssize_t>(size_)) != 0) throw py::error_already_set();
        return py::reinterpret_steal<py::bytes>(std::exchange(bytes_, nullptr));
    }

private:
    static constexpr std::size_t initial_room = 1 << 16;

    void grow(std::size_t needed)
    {
        std::size_t room = std::max(needed, 2 * room_);
        const py::gil_scoped_acquire locked;
        // On failure the object is freed and bytes_ set to null.
        if (_PyBytes_Resize(&bytes_, static_cast<Py_ssize_t>(room)) != 0) throw PythonError{};
        room_ = room;
    }

    PyObject* bytes_;
    std::size_t room_;
    std::size_t size_ = 0;
};

// The lines of a JSON view (/j, /n), each made a dict as it comes: the JSON
// of a large file is never held whole (the records' is some eighty times
// the file). The GIL is taken for each block of lines and given back.
class RecordObjects final : public Output {
public:
    RecordObjects(py::list& list, JsonObjects& json) : list_(list), json_(json) {}

    void write(const char* data, std::size_t n) override
    {
        const py::gil_scoped_acquire locked;
        std::string_view rest(data, n);
        if (!partial_.empty()) {
            const std::size_t end = rest.find('\n');
            if (end == std::string_view::npos) {
                partial_.append(rest);
                return;
            }
            partial_.append(rest.substr(0, end));
            add(partial_);
            partial_.clear();
            rest.remove_prefix(end + 1);
        }
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1))
            add(rest.substr(0, end));
        partial_.assign(rest);
    }
    std::size_t write_size() const override { return block_size; }

    // A last line without its line feed (the view ends every record with
    // one). Called with the GIL.
    void finish()
    {
        if (!partial_.empty()) add(partial_);
        partial_.clear();
    }

    static constexpr std::size_t block_size = 1 << 18;

private:
    void add(std::string_view line)
    {
        PyObject* record = json_.value_of(line);
        const int added = record != nullptr ? PyList_Append(list_.ptr(), record) : -1;
        Py_XDECREF(record);
        if (added < 0) throw PythonError{};
    }

    py::list& list_;
    JsonObjects& json_;
    std::string partial_;
};

py::bytes listing(const py::object& path, const py::object& data, bool total, bool utf8, bool seconds, bool bars)
{
    const Source source(path, data);
    BytesOutput out;
    try {
        const py::gil_scoped_release unlocked;
        const ListOptions options{.mode = total ? TimeMode::total : TimeMode::delta,
                                  .charset = utf8 ? Charset::utf8 : Charset::cp932,
                                  .columns = {.seconds = seconds, .bars = bars}};
        auto w = std::make_unique<Writer>(out);
        list_named(*w, source.named(), options);
    } catch (const PythonError&) {
        throw py::error_already_set();
    }
    return out.take();
}

// The lines of a JSON view, which `view` writes without the GIL, as dicts.
template <class View>
py::list dicts_of_lines(View&& view)
{
    py::list list;
    JsonObjects json;
    RecordObjects out(list, json);
    try {
        const py::gil_scoped_release unlocked;
        auto w = std::make_unique<Writer>(out);
        view(*w);
        w->flush();
    } catch (const PythonError&) {
        throw py::error_already_set();
    }
    out.finish();
    return list;
}

py::list records(const py::object& path, const py::object& data)
{
    const Source source(path, data);
    return dicts_of_lines([&](Writer& w) { list_records(source.named(), w); });
}

py::object summary(const py::object& path, const py::object& data)
{
    const Source source(path, data);
    LineOutput line;
    {
        const py::gil_scoped_release unlocked;
        Summarizer summarizer;
        auto w = std::make_unique<Writer>(line);
        summarizer.summarize(*w, summary_input(source));
        w->flush();
    }
    JsonObjects json;
    return owned(json.value_of(line.text));
}

// A str of the reader's UTF-8, any byte that is no UTF-8 as
// "surrogateescape" decodes it (as from the check view's bytes).
py::object utf8_str(std::string_view text)
{
    return owned(PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape"));
}

// The faults of the check view (/v), from the typed faults of one reading
// for its facts, as a list of dicts; None when the path cannot be opened.
py::object faults(const py::object& path, const py::object& data)
{
    const Source source(path, data);
    std::vector<Fault> found;
    bool opened = false;
    {
        const py::gil_scoped_release unlocked;
        FaultFinder finder;
        NoListing nowhere;
        auto w = std::make_unique<Writer>(nowhere);
        const FileReading r = read_for_facts(summary_input(source), finder, *w);
        opened = r.opened;
        if (opened) found = finder.finish(r.stopped, r.size);
    }
    if (!opened) return py::none();
    const py::str offset_key("offset"), level_key("level"), code_key("code"), message_key("message");
    // Each code's and level's str made once.
    std::vector<py::object> codes(fault_code_count);
    const py::str levels[] = {py::str(level_name(FaultLevel::error)), py::str(level_name(FaultLevel::warning))};
    py::list list(static_cast<py::ssize_t>(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Fault& f = found[i];
        py::object& code = codes[static_cast<std::size_t>(f.code)];
        if (!code) code = py::str(code_name(f.code));
        py::dict d;
        d[offset_key] = py::int_(f.offset);
        d[level_key] = levels[static_cast<std::size_t>(level_of(f.code))];
        d[code_key] = code;
        d[message_key] = utf8_str(f.message);
        list[i] = std::move(d);
    }
    return list;
}

// The notes view's lines (/n) as dicts.
py::list notes_list(const py::object& path, const py::object& data)
{
    const Source source(path, data);
    return dicts_of_lines([&](Writer& w) {
        NoteLister lister;
        lister.read(w, summary_input(source));
    });
}

// The rows of a table (notes(), events()) written into the NumPy array that
// holds them, which owns its memory: grown as it fills (its room doubled,
// the GIL taken for that alone; the allocator moves a large block without
// copying it), and cut to its rows at the end. The rows are written once,
// never copied.
template <class Row>
class ArrayRows final : public Rows<Row> {
public:
    // Called with the GIL.
    explicit ArrayRows(std::size_t room) : array_(static_cast<py::ssize_t>(room))
    {
        this->rows_ = array_.mutable_data();
        this->room_ = room;
    }

    // The array of the rows added. Called with the GIL.
    py::array_t<Row> take()
    {
        resize(this->used_);
        return std::move(array_);
    }

private:
    void grow(std::size_t needed) override
    {
        const std::size_t room = std::max(needed, 2 * this->room_);
        const py::gil_scoped_acquire locked;
        resize(room);
    }
    // With the GIL; a PythonError when NumPy refuses (a MemoryError set).
    void resize(std::size_t rows)
    {
        try {
            array_.resize({static_cast<py::ssize_t>(rows)}, false);
        } catch (py::error_already_set& e) {
            e.restore();
            throw PythonError{};
        }
        this->rows_ = array_.mutable_data();
        this->room_ = rows;
    }

    py::array_t<Row> array_;
};

// A table of the input's rows (notes() or events()), read with the GIL
// released, and whether the input could be opened. Its first room is
// guessed from the input's size, about `bytes_per_row` bytes a row: room
// that no row takes costs no memory, as the system gives pages when they are
// first written.
template <class Row>
py::tuple table(const py::object& path, const py::object& data,
                TableReading (*read)(const NamedInput&, Rows<Row>&), std::uint64_t bytes_per_row)
{
    const Source source(path, data);
    const std::optional<std::uint64_t> size =
        source.is_file() ? regular_file_size(source.file()) : std::optional<std::uint64_t>(source.bytes().size());
    constexpr std::uint64_t least = 16, most = 1 << 26;
    const std::uint64_t guess = std::clamp<std::uint64_t>(size.value_or(0) / bytes_per_row, least, most);
    ArrayRows<Row> rows(static_cast<std::size_t>(guess));
    try {
        TableReading r;
        {
            const py::gil_scoped_release unlocked;
            r = read(source.named(), rows);
        }
        return py::make_tuple(rows.take(), r.opened);
    } catch (const PythonError&) {
        throw py::error_already_set();
    }
}

py::tuple notes(const py::object& path, const py::object& data)
{
    // A note is two events of three bytes or so, with its delta times.
    return table<NoteRow>(path, data, read_notes, 6);
}

py::tuple events(const py::object& path, const py::object& data)
{
    return table<EventRow>(path, data, read_events, 2);
}

// The iterator that scan() returns. Paths come from a Python iterator, each
// turned into the system's bytes by the package's function (which raises
// for a bad one), a folder walked as /i walks it; the files go to the pool
// as the window allows, and their summaries come back in order. An error
// from the iterator or the function ends the paths: it is raised in its
// place, after the summaries of the paths before it.
class Scan {
public:
    Scan(py::object paths, unsigned threads, py::object to_native)
        : paths_(std::move(paths)), to_native_(std::move(to_native)),
          pool_(std::make_unique<SummaryPool>(threads)), window_(threads < 4 ? 32 : 8 * threads)
    {
    }

    py::object next()
    {
        // The GIL is given up while the pool reads: another thread may call
        // in meanwhile, as it may call a running generator.
        if (busy_) throw py::value_error("smfscan.scan: the iterator is already in use by another call");
        const Busy busy(busy_);
        if (!pool_) throw py::stop_iteration();
        fill();
        top_up();
        if (pool_->in_flight() == 0) {
            // Nothing left to read: the end, or the error that ended the paths.
            pool_.reset();
            paths_ = py::none();
            to_native_ = py::none();
            if (error_) {
                py::error_already_set e = std::move(*error_);
                error_.reset();
                throw e;
            }
            throw py::stop_iteration();
        }
        SummaryPool::Summary s;
        {
            const py::gil_scoped_release unlocked;
            s = pool_->take();
        }
        top_up();
        if (s.error) std::rethrow_exception(s.error);
        return owned(json_.value_of(s.line));
    }

private:
    class Busy {
    public:
        explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
        ~Busy() { flag_ = false; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        bool& flag_;
    };

    // Walks paths until the window is full, or the paths end.
    void fill()
    {
        while (!paths_done_ && waiting_.size() + pool_->in_flight() < window_) {
            PyObject* item = PyIter_Next(paths_.ptr());
            if (item == nullptr) {
                paths_done_ = true;
                if (PyErr_Occurred()) error_.emplace();
                return;
            }
            std::string native;
            try {
                const py::object given = py::reinterpret_steal<py::object>(item);
                native = to_native_(given).cast<std::string>();
            } catch (py::error_already_set& e) {
                paths_done_ = true;
                error_.emplace(std::move(e));
                return;
            }
            std::vector<FoundPath> found;
            {
                const py::gil_scoped_release unlocked;
                find_paths(native.c_str(), native, found);
            }
            for (FoundPath& f : found) waiting_.push_back(std::move(f));
        }
    }
    // Hands the pool the files walked, up to the window.
    void top_up()
    {
        while (!waiting_.empty() && pool_->in_flight() < window_) {
            pool_->submit(std::move(waiting_.front()));
            waiting_.pop_front();
        }
    }

    py::object paths_;
    py::object to_native_;
    std::unique_ptr<SummaryPool> pool_;
    // How many files may be read ahead of the one taken next: enough to keep
    // every thread busy while Python works on the summaries handed over.
    const std::size_t window_;
    std::deque<FoundPath> waiting_;
    bool paths_done_ = false;
    std::optional<py::error_already_set> error_;
    bool busy_ = false;
    JsonObjects json_;
};

} // namespace

} // namespace smfscan::python

PYBIND11_MODULE(_smfscan, m)
{
    using namespace smfscan::python;
    m.doc() = "The native part of smfscan: use the smfscan package, whose calls check their arguments.";
    m.attr("__version__") = SMFSCAN_VERSION;
    m.attr("BYTES_NAME") = py::str(bytes_name.data(), bytes_name.size());
    m.def("listing", &listing, py::arg("path"), py::arg("data"), py::arg("total"), py::arg("utf8"),
          py::arg("seconds"), py::arg("bars"),
          "The listing of a path (bytes) or of the file's bytes, as bytes in the chosen charset.");
    m.def("records", &records, py::arg("path"), py::arg("data"), "The /j records, as a list of dicts.");
    m.def("summary", &summary, py::arg("path"), py::arg("data"), "The /i summary, as a dict.");
    m.def("faults", &faults, py::arg("path"), py::arg("data"),
          "The /v faults, as a list of dicts; None for a path that cannot be opened.");
    m.def("notes_list", &notes_list, py::arg("path"), py::arg("data"), "The /n notes, as a list of dicts.");
    PYBIND11_NUMPY_DTYPE(NoteRow, track, channel, key, velocity, off_velocity, start, end, duration, start_s, end_s,
                         on, off, flags);
    PYBIND11_NUMPY_DTYPE(EventRow, offset, size, track, channel, kind, status, data1, data2, delta, tick, seconds);
    m.def("notes", &notes, py::arg("path"), py::arg("data"),
          "The /n notes as a NumPy array, and whether the input could be opened.");
    m.def("events", &events, py::arg("path"), py::arg("data"),
          "The /j event records as a NumPy array, and whether the input could be opened.");
    // The names that the package makes constants of, from the reader's own
    // tables: the event kinds in the order of their numbers, the note flags
    // with their bits.
    py::tuple kinds(smfscan::event_kind_count);
    for (std::size_t i = 0; i < smfscan::event_kind_count; ++i) kinds[i] = py::str(smfscan::event_kind_names[i]);
    m.attr("EVENT_KINDS") = kinds;
    m.attr("NOTE_DTYPE") = py::dtype::of<NoteRow>();
    m.attr("EVENT_DTYPE") = py::dtype::of<EventRow>();
    py::list flags;
    for (const smfscan::note_flag::Named& f : smfscan::note_flag::names) flags.append(py::make_tuple(f.name, f.bit));
    m.attr("NOTE_FLAGS") = py::tuple(flags);
    m.def("usable_cpus", &smfscan::usable_cpus, "How many CPUs this process may use.");
    py::class_<Scan>(m, "Scan", "The iterator of smfscan.scan().")
        .def(py::init<py::object, unsigned, py::object>(), py::arg("paths"), py::arg("threads"),
             py::arg("to_native"))
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &Scan::next);
}
