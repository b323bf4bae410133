/*
 * Runs the module's analysis over a recording or a document file and hands back the live module
 * document together with the set-up and the words that describe it. analyse_recording settles the
 * options and channels first, then creates the document, loads its streams, stores the settings,
 * lets it analyse and, for online mode, plays the samples in. Settings travel as lists of
 * SettingChange, stored one by one and committed per kind. check_analysis_ran is a separate step
 * that reads the finished document and turns an analysis that did not run into an error saying
 * what to change.
 */
#include "app/module_analysis.h"

#include "app/analysis_methods.h"
#include "app/analysis_region.h"
#include "app/analyzer_settings.h"
#include "app/document_file_io.h"
#include "app/ecg_detector_item.h"
#include "app/loop_list.h"
#include "app/module_errors.h"
#include "app/progress.h"
#include "app/settings_calls.h"
#include "app/smoothed_channels.h"
#include "app/text_output.h"
#include "app/usage_error.h"
#include "host/command_interfaces.h"
#include "host/tavrin_message_indices.h"
#include "kymora/document.h"
#include "kymora/hostobjects/recording_player.h"
#include "kymora/hostobjects/services.h"
#include "platform/com/error_info.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

// The module's progress on standard error: its block in words and how far it is.
class ProgressOnStandardError final : public kymora::hostobjects::ProgressDisplay {
public:
    explicit ProgressOnStandardError(const std::string& task) : progress_(task) {}

    void show_text(const std::wstring& text) override { progress_.set_detail(utf8(text)); }
    bool show_percentage(long percent) override
    {
        // Progress takes a fraction where the module reports percent: 45 becomes 0.45.
        progress_.update(static_cast<double>(percent) / 100.0);
        return false;
    }

private:
    Progress progress_;
};

// The options that gave the changes of a model, told as one: "--volume, --from and --to"; `word`
// where none did.
std::string options_of(const std::vector<SettingChange>& changes, LONG kind, const std::string& word)
{
    std::vector<std::string> options;
    // Each option is listed once, in the order of its first change. A change whose word is the
    // fallback itself is passed over: for --tau the list stays empty and the fallback gives the
    // same text.
    for (const SettingChange& change : changes)
        if (change.kind == kind && change.word != word &&
            std::find(options.begin(), options.end(), change.word) == options.end())
            options.push_back(change.word);
    std::string told = options.empty() ? word : options.front();
    // The last option is joined with "and", those before it with commas: of three, the second gets
    // ", " and the third " and "; a single option skips the loop.
    for (std::size_t i = 1; i < options.size(); ++i)
        told += (i + 1 == options.size() ? " and " : ", ") + options[i];
    return told;
}

// The set-up and tau settings, then the pressure calibration (which a change of the set-up
// would switch off again), each kind stored and committed in turn; the document binds the
// calibration to the pressure channel. The volume calibrations the changes took back, for
// set_settings to tell.
ClearedCalibrations apply_settings(const ModuleDocument& module, const std::vector<SettingChange>& changes,
                                   std::size_t pressure)
{
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    ClearedCalibrations cleared;
    bool calibrated = false;
    // The order of this list is the order of the commits. The calibration has to stay last,
    // because a set-up committed after it would switch it off.
    for (const auto& [kind, word] : {std::pair<LONG, const char*>{SetupKind, "the analysis set-up"},
                                     {TauKind, "--tau"},
                                     {LoopViewKind, "--espvr/--edpvr"},
                                     {PressureCalibrationKind, "--pressure-cal"}}) {
        bool any = false;
        // The storing and the commit both run inside the callback, so that record can tell which
        // volume calibrations this kind's changes took back and name the options to blame.
        cleared.record(*settings.Get(), kind, -1, options_of(changes, kind, word), [&] {
            for (const SettingChange& change : changes)
                if (change.kind == kind) {
                    store_setting(*settings.Get(), change);
                    any = true;
                }
            // One commit covers all the changes of the kind, after the last is stored; a kind
            // without changes is not committed at all.
            if (any)
                commit_settings(*settings.Get(), kind, word);
        });
        // The callback sets any by reference, so it is read only once record has returned.
        calibrated = calibrated || (any && kind == PressureCalibrationKind);
    }
    // Without a pressure calibration among the changes there is nothing to bind or check, and the
    // channel keeps the units it has.
    if (!calibrated)
        return cleared;
    settings->OnModelKindChanged(PressureCalibrationKind);
    const kymora::Document& recording = module.recording();
    // The binding is judged by its effect: in every record the channel must now read in mmHg. The
    // channel checked is the one the analysis reads, which is the smoothed one when smoothing was
    // asked for. Indices count from 0, so channel 0 is told as channel 1.
    for (std::size_t record = 0; record < recording.record_count(); ++record)
        if (recording.record(record).channel(pressure).calibrated_unit != L"mmHg")
            throw std::runtime_error("--pressure-cal: the module could not calibrate channel " +
                                     std::to_string(pressure + 1));
    return cleared;
}

// What the module's document does as the host opens the recording: its views are bound, it
// takes the settings, then those a person gave, its vazor is attached and it analyses. Its
// message boxes are told on standard error.
void run_module_analysis(const ModuleDocument& module, const std::vector<SettingChange>& changes,
                         const std::vector<SettingChange>& given, std::size_t pressure, const std::string& path,
                         const std::string& command)
{
    // The order matters: the settings must be in place before attach_vazor, which starts the
    // analysis. The given settings come after those made from the options, so they are applied on
    // top of them, and the cleared calibrations are handed on to set_settings to be told there.
    module.bind_views();
    ClearedCalibrations cleared = apply_settings(module, changes, pressure);
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    set_settings(*settings.Get(), given, command, std::move(cleared));
    // Emptied here so that the boxes told below are those shown while the document analyses, not
    // ones left from binding the views or storing the settings.
    standin::clear_message_boxes();
    {
        // The inner block ends the progress display before the message boxes are written to the
        // same standard error.
        ProgressOnStandardError progress("analysing " + path);
        kymora::hostobjects::progress_service().set_display(&progress);
        module.attach_vazor();
        kymora::hostobjects::progress_service().set_display(nullptr);
    }
    for (const standin::MessageBoxRecord& box : standin::message_boxes())
        std::fprintf(stderr, "kymora %s: %s\n", command.c_str(), said(utf8(box.caption), utf8(box.text)).c_str());
}

// The volumes the tables show are those their method line names: a volume calibration applied
// that the module cannot bind to the channel (the channel would keep other units) is refused,
// with why.
void check_volume_calibration(const ModuleDocument& module)
{
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    // Setting 1.2 is the volume channel as an index from 0. When its text is no number no channel
    // is set, and there is nothing to bind.
    const std::optional<double> channel = parse_number(setting_text(*settings.Get(), SetupKind, 2));
    if (!channel || settings->IsCalibrated(VolumeCalibratorIndex) != S_OK)
        return;
    // Clears any earlier error object, so that the reason read below can only come from this
    // Calibrate call.
    SetErrorInfo(0, nullptr);
    ComPtr<IUnknown> units;
    // Only the result counts here; the units object that comes back is released unused.
    if (SUCCEEDED(settings->Calibrate(VolumeCalibratorIndex, static_cast<LONG>(*channel),
                                      units.ReleaseAndGetAddressOf())))
        return;
    const std::string why = error_object_text(IID_ITavrinSettings);
    // The stored index is told as people count channels, so index 1 reads as channel 2; the reason
    // follows only when the module left one.
    throw std::runtime_error("the volume calibration cannot be applied to channel " +
                             std::to_string(static_cast<long>(*channel) + 1) + (why.empty() ? "" : ": " + why));
}

// The block of --online BLOCK: a whole number of ticks from 1.
std::optional<std::int64_t> online_block(const Arguments& arguments, const AnalysisRegion& region)
{
    const std::optional<double> block = arguments.number("--online");
    if (!block)
        return std::nullopt;
    // The range is tested first, so a number too large for the integer never reaches the cast. The
    // cast then finds fractions: 2.5 becomes 2, which differs from 2.5 and is refused, while 200
    // passes.
    if (*block < 1 || *block > 1e9 || *block != static_cast<double>(static_cast<std::int64_t>(*block)))
        throw UsageError("--online: give the block as a whole number of ticks from 1 to 1000000000");
    // Checked only once a block was given; without --online a region is allowed and the function
    // has already returned.
    if (!region.whole())
        throw UsageError("--online analyses the whole recording as it is sampled: --from and --to do not apply");
    return static_cast<std::int64_t>(*block);
}

// A document with the recording's channels and no records, for the host to sample into.
kymora::Document channels_of(const kymora::Document& recording)
{
    kymora::Document empty;
    // Channels are added in their old order, so the pressure and volume indices worked out on the
    // full recording, smoothed channels included, mean the same in the empty document.
    for (std::size_t c = 0; c < recording.channel_count(); ++c)
        empty.add_channel(recording.channel(c).title(), recording.channel(c).unit());
    return empty;
}

// Online mode chosen from the module's menu, then the recording played into the host document
// as the host samples it.
void sample_online(const ModuleDocument& module, const kymora::Document& recording, std::int64_t block,
                   const std::string& path)
{
    ComPtr<IMOXCommandHandler> handler;
    // Anything but S_OK counts as a refusal, S_FALSE included, since a command that was not
    // handled leaves the document offline.
    if (FAILED(module.document()->QueryInterface(IID_IMOXCommandHandler,
                                                 reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))) ||
        handler->FireCommand(document_message_id(Tavrin::MessageIndex::OnlineMode)) != S_OK)
        throw std::runtime_error("the module's document takes no Online Mode command");
    BSTR online = nullptr;
    // The command's S_OK is not taken as proof: setting 1.35 is read back, and the playing starts
    // only when it says "true". Samples played in with online mode off would not be analysed as
    // the host samples them.
    settings_of(module)->GetSettingText(SetupKind, 35, &online);
    if (take(online) != "true")
        throw std::runtime_error("the module's document did not switch online mode on");
    Progress progress("sampling " + path);
    kymora::hostobjects::play_recording(module.host_document(), recording, block,
                                        [&](double played) { progress.update(played); });
}

// The loops of --exclude left out as unchecking them in the Loop View's list does: the loop-view
// model's excluded loops, which the document applies to its loop data.
void exclude_loops(const std::optional<LoopList>& excluded, const ModuleDocument& module)
{
    if (!excluded)
        return;
    const ComPtr<ITavrinLoopData> loops = module.loop_data();
    // The loops are counted by asking for them: count is also the index probed, and the first one
    // that is not found ends the loop. With three loops, indices 0, 1 and 2 answer S_OK and 3 does
    // not, which leaves count at 3. The event and record filled in are not used.
    std::size_t count = 0;
    Tavrin::TavrinEvent event;
    for (LONG record = 0; loops->FindLoopEventAt(static_cast<LONG>(count), &event, &record) == S_OK;)
        ++count;
    std::wstring ids;
    // The count lets loop_indices hold the list against the loops that exist, which is why this
    // runs after the analysis. The setting takes the indices as one text with spaces between: 2, 3
    // and 4 become "2 3 4".
    for (const long loop : loop_indices(*excluded, count, "--exclude"))
        ids += (ids.empty() ? L"" : L" ") + std::to_wstring(loop);
    const ComPtr<ITavrinSettings> settings = settings_of(module);
    store_setting(*settings.Get(), {"--exclude", LoopViewKind, ExcludedLoopsId, ids});
    commit_settings(*settings.Get(), LoopViewKind, "--exclude");
}

// Over a document file the module's own settings hold, except where an option was given.
std::vector<SettingChange> given_settings(const Arguments& arguments, std::vector<SettingChange> changes)
{
    // Decides whether a change comes from an option the person typed. Most settings answer to the
    // option named in their word; the cases before that are settings that several options share,
    // or that must be stored whatever was typed.
    const auto given = [&](const SettingChange& change) {
        if (change.id == 39 && change.kind == SetupKind) return true;
        // The end-diastole source and its ECG expression belong together, so any of the three
        // options keeps both changes. With --ed pressure alone, the change of 1.29 is stored as
        // well as that of 1.28.
        if (change.kind == SetupKind && (change.id == 28 || change.id == 29))
            return arguments.has("--ed") || arguments.has("--ecg") || arguments.has("--ecg-height");
        // Setting 1.27 goes with either end of the region, so --from alone is enough to keep it.
        if (change.kind == SetupKind && change.id == 27) return arguments.has("--from") || arguments.has("--to");
        // Smoothing adds a channel, and its index has to reach setting 1.1 or 1.2 even when no
        // channel was named: --smooth-volume 5 without --volume still moves the analysis to the
        // smoothed channel.
        if (change.kind == SetupKind && (change.id == 1 || change.id == 2))
            return arguments.has(change.word) || arguments.has(change.id == 1 ? "--smooth-pressure" : "--smooth-volume");
        return arguments.has(change.word);
    };
    // Keeps the order of the changes that remain, so they are stored in the same order as for a
    // plain recording.
    std::erase_if(changes, [&](const SettingChange& change) { return !given(change); });
    return changes;
}

}  // namespace

std::string analysis_options_help()
{
    // The numbers in brackets are the settings' kind and id: 1.35 is what sample_online reads as
    // SetupKind, 35. Defaults and limits are typed into the text by hand, so a change of one in
    // the code has to be made here too.
    return std::string(
               "  --pressure N            pressure channel (default: the channel in mmHg or kPa, else 1;\n"
               "                          setting 1.1); refused in a unit of volume or conductance\n"
               "                          (L, S, RVU), told without one\n"
               "  --volume N              volume channel (default: the channel in uL, mL or RVU, else 2;\n"
               "                          setting 1.2); refused in a unit other than a volume's or one a\n"
               "                          calibration turns into volume (V, S, RVU), told without one;\n"
               "                          a default that is the pressure channel is refused\n"
               "  --ecg N                 find end-diastole at the R waves of channel N (default: a\n"
               "                          channel titled ECG, when the recording has one; settings\n"
               "                          1.28, 1.29); refused in a unit of pressure or volume\n"
               "  --ed pressure           find end-diastole at the foot of the pressure upstroke,\n"
               "                          also when there is an ECG (setting 1.28)\n"
               "  --peak-height H         least height of a systolic peak, pressure units\n"
               "                          (default 20, 1e-9 to 1000; setting 1.30)\n"
               "  --min-period S          least time between peaks, s (default 0, 0 to 10000;\n"
               "                          setting 1.31)\n"
               "  --ecg-height H          least R-wave height (default half the channel's range over\n"
               "                          the records analysed, those where it is flat left out;\n"
               "                          setting 1.29)\n"
               "  --tau weiss|glantz|logistic|none   relaxation fit (default weiss; setting 13.62)\n"
               "  --sv averaged|vmax-vmin stroke volume: the end-diastolic volume averaged around the\n"
               "                          steepest contraction less the end-systolic volume averaged\n"
               "                          over relaxation (not Ved - Ves; 'edv-esv', its first name,\n"
               "                          is read too), or Vmax - Vmin (default averaged; setting 1.72)\n"
               "  --es maxpv|sine         end-systole: largest P/V or the isovolumic sine model\n"
               "                          (default maxpv; ESPVR and Piso need sine; setting 1.73)\n"
               "  --ef vdpdt|edv          ejection fraction relative to V@dP/dt max or to EDV\n"
               "                          (default vdpdt; setting 1.75)\n"
               "  --smooth-pressure W     analyse the pressure smoothed by SGDeriv(chN, W, 0): a\n"
               "                          Savitzky-Golay filter over W samples (odd, 3 to 101;\n"
               "                          default none), as a channel the host adds (setting 1.1)\n"
               "  --smooth-volume W       the same for the volume (setting 1.2)\n"
               "  --from [RECORD:]SECONDS analyse from there: RECORD from 1 (default 1), SECONDS\n"
               "                          from the record's start (default: the whole recording;\n"
               "                          settings 1.27, 1.59)\n"
               "  --to [RECORD:]SECONDS   analyse up to there (settings 1.27, 1.60)\n"
               "  --pressure-cal RAW:MMHG,RAW:MMHG   calibrate the pressure channel through two points,\n"
               "                          raw values in its unit (settings 2.3 to 2.6, applied: 2.7);\n"
               "                          the values are then in mmHg; points whose line no channel's\n"
               "                          units can hold (a scale that is not a normal double, an\n"
               "                          offset that is not finite) or that turns a sample past the\n"
               "                          largest float are refused in kymora calibrate's words\n"
               "  --espvr linear|quadratic|perpendicular|tangent   the ESPVR that closes the\n"
               "                          pressure-volume area and meets the EDPVR (default linear;\n"
               "                          setting 8.23)\n"
               "  --edpvr linear|exponential   the EDPVR that does so (default linear; setting 8.24)\n"
               "  --online BLOCK          analyse as the host samples: online mode switched on\n"
               "                          through the module's menu (setting 1.35), then the\n"
               "                          recording played into an empty document BLOCK ticks at a\n"
               "                          time, record by record; the results equal an offline run's\n"
               "  --exclude LIST          leave loops out of the statistics, relations and views, as\n"
               "                          unchecking them in the Loop View's list does: their\n"
               "                          numbers as loops.csv counts them, and ranges (3-5,17);\n"
               "                          loops.csv marks them in State, --save keeps them\n"
               "                          (setting 8.61)\n") +
           rate_option_help;
}

// Everything that can be refused from the options and the recording alone is checked before the
// module's document exists. The caller must have made sure of a first positional argument.
// prepared, when set, runs after the file's streams are loaded and before any setting is stored;
// the result owns the document, so it stays usable after the return.
ModuleAnalysis analyse_recording(const Arguments& arguments, const std::string& command,
                                 const std::function<void(const ModuleDocument&)>& prepared,
                                 const std::vector<SettingChange>& given, bool loops_needed)
{
    const std::string& path = arguments.positional()[0];
    ModuleAnalysis analysis;
    analysis.document_file = kymora::is_document_file(path);
    if (analysis.document_file && arguments.has("--rate"))
        throw UsageError("--rate: a document file keeps its recording's rate");
    std::vector<kymora::ModuleStream> streams;
    kymora::Document recording;
    // A document file brings the module's saved streams along with its recording; for any other
    // input streams stays empty.
    if (analysis.document_file) {
        kymora::DocumentFile file = read_document(path);
        recording = std::move(file.recording);
        streams = std::move(file.streams);
    } else {
        recording = read_recording_input(arguments, path).document;
    }
    // Refused this early because the region and the set-up below are worked out from the records.
    if (recording.record_count() == 0)
        throw std::runtime_error(path + " holds no record");
    // A document's own end-diastole stands unless an option names one.
    const bool own_end_diastole = analysis.document_file && !arguments.has("--ed") && !arguments.has("--ecg") &&
                                  !arguments.has("--ecg-height");
    const AnalysisRegion region = analysis_region(arguments, recording);
    analysis.setup = analyzer_setup(arguments, recording, region, !own_end_diastole);
    const AnalyzerSetup& setup = analysis.setup;
    // A document file's own channels are not the recording's defaults.
    const auto warn = [&](const std::optional<std::string>& warning) {
        if (warning)
            std::fprintf(stderr, "kymora %s: warning: %s\n", command.c_str(), warning->c_str());
    };
    // For a document file the pressure unit is checked only when --pressure names the channel,
    // since otherwise the file's own channel is used; a caller that needs no loops skips the check
    // altogether.
    if (loops_needed && (!analysis.document_file || arguments.has("--pressure")))
        warn(check_pressure_unit(setup, recording, arguments.has("--pressure"),
                                 analysis.document_file || arguments.has("--volume")));
    if (!analysis.document_file || arguments.has("--volume"))
        warn(check_volume_unit(setup, recording));
    const std::optional<std::int64_t> block = online_block(arguments, region);
    const std::optional<std::string> exclude = arguments.value("--exclude");
    // Only the form of the list is read here, so a mistyped one fails before the analysis; whether
    // the loops exist is known only afterwards, in exclude_loops.
    const std::optional<LoopList> excluded =
        exclude ? std::optional<LoopList>(read_loop_list(*exclude, "--exclude")) : std::nullopt;
    analysis.end_diastole = analysis.document_file ? "end-diastole as the document's settings say"
                                                   : end_diastole_in_words(setup, recording);
    analysis.no_beats_advice = own_end_diastole ? "check the channels and the end-diastole of the document's settings "
                                                  "(--ed pressure with --peak-height, or --ecg N with --ecg-height)"
                                                : no_beats_advice(setup);
    // From here on pressure and volume are the channels to analyse: the added smoothed channel, or
    // the raw one when no window was given. setup keeps the raw indices. The channels must be
    // added before the recording is moved away below.
    const std::size_t pressure = setup.pressure_smoothing > 0
                                     ? add_smoothed_channel(recording, setup.pressure_channel, setup.pressure_smoothing)
                                     : setup.pressure_channel;
    const std::size_t volume = setup.volume_smoothing > 0
                                   ? add_smoothed_channel(recording, setup.volume_channel, setup.volume_smoothing)
                                   : setup.volume_channel;

    // Online, the host samples the recording into a document that starts without records.
    std::optional<kymora::Document> sampled;
    // The full recording moves into sampled, which keeps the samples until sample_online has
    // played them; the document then starts with the same channels and no records.
    if (block) {
        sampled = std::move(recording);
        recording = channels_of(*sampled);
    }
    // The recording is moved into the document, so later code reads it through module.recording().
    analysis.module = std::make_unique<ModuleDocument>(std::move(recording), path);
    const ModuleDocument& module = *analysis.module;
    calling_module([&] {
        // The saved streams go in first, so that options and given settings change what the file
        // holds and are not overwritten by it.
        load_module_streams(module, streams, path, command);
        if (prepared)
            prepared(module);
        std::vector<SettingChange> changes = analyzer_settings(setup, region, pressure, volume);
        // A document file keeps its own settings, so the changes that merely carry defaults are
        // dropped here; a plain recording takes them all.
        if (analysis.document_file)
            changes = given_settings(arguments, std::move(changes));
        run_module_analysis(module, changes, given, pressure, path, command);
        // Online mode needs the settings in place, so the samples are played in after the set-up.
        // The steps below then see the same finished document in both modes.
        if (sampled)
            sample_online(module, *sampled, *block, path);
        check_volume_calibration(module);
        list_ecg_detector(module);
        // Follows the sampling, because the loops must exist before they can be counted; the
        // method notes are taken last, when the exclusions are stored.
        exclude_loops(excluded, module);
        analysis.comments = analysis_methods(module);
    });
    return analysis;
}

// The checks run from the most particular cause to the most general, so the first that fits gives
// the most useful advice. It returns quietly when none applies.
void check_analysis_ran(const ModuleAnalysis& analysis, const std::string& path)
{
    const ModuleDocument& module = *analysis.module;
    // A channel without a height means no least R-wave height could be derived or was given; this
    // is told before the module's own refusal, which would not name the cause.
    if (const AnalyzerSetup& setup = analysis.setup; setup.ecg_channel && !setup.ecg_height)
        throw std::runtime_error("the ECG channel " + std::to_string(*setup.ecg_channel + 1) + " (" +
                                 quoted_text(module.recording().channel(*setup.ecg_channel).title()) +
                                 ") is flat in every record analysed, so it has no R waves: give their least height "
                                 "with --ecg-height, or find end-diastole from the pressure (--ed pressure)");
    const auto channel = analysis_channel(module);
    // refused is null both when there is no analysis channel and when the host document refused
    // nothing; either way the checks go on.
    if (const auto* refused = channel ? module.host_document().refusal(*channel) : nullptr) {
        // An older document's ECG source withdrawn on load leaves its detector no argument.
        const ComPtr<ITavrinSettings> settings = settings_of(module);
        // Source "1" means the R waves. With the ECG setting empty the detector has nothing to
        // work on, so the options that mend it are named in place of the module's bare reason.
        if (setting_text(*settings.Get(), SetupKind, EndDiastoleSourceId) == "1" &&
            setting_text(*settings.Get(), SetupKind, EcgSourceId).empty())
            throw std::runtime_error("the ECG event source of " + path +
                                     " (setting 1.29) is empty, where it finds end-diastole at the R waves (setting "
                                     "1.28): name the ECG channel with --ecg N, or find end-diastole from the "
                                     "pressure with --ed pressure");
        throw std::runtime_error("the analysis cannot run: " + quoted_text(refused->reason) + " in " +
                                 quoted_text(refused->expression));
    }
    // No refusal and no expression either: the document never set up an analysis, which points to
    // the set-up itself.
    if (analysis_expression(module).empty())
        throw std::runtime_error("the module's document did not analyse " + path +
                                 ": its set-up is incomplete (setting 1.39, or a channel unset)");
    if (const auto region = empty_region(module)) {
        const kymora::Document& recording = module.recording();
        const std::size_t last = recording.record_count() - 1;
        // The advice spells out the region that covers everything, ending at the last record's
        // length in seconds. With three records, the last of 60000 ticks of 0.001 s, it ends 60 s
        // into record 3.
        throw std::runtime_error(
            "the region to analyse in " + path + " (settings 1.27, 1.59, 1.60) is empty, " + *region +
            ": give it with --from and --to [RECORD:]SECONDS, such as --from 0 --to " +
            std::to_string(last + 1) + ":" +
            number_text(static_cast<double>(recording.record_length(last)) * recording.record(last).tick_period()) +
            " for the whole recording");
    }
}

}  // namespace app
