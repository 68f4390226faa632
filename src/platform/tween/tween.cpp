/*
 * Changes properties of game objects over time, or just reports a moving number, and raises
 * callbacks along the way. The functions that create tweens go through start, which queues the
 * tween in pending_. advance takes the queue into tweens_, calls begin once the delay is over to
 * read the start value, then turns elapsed time into progress, eases it and applies it. Ending a
 * tween only marks it dead and a later step removes it, so callbacks can stop tweens while a loop
 * is running.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace dd {

namespace {
// Same slack as the world's waits, so a tween of 1 s ends in the frame a 1 s wait ends.
constexpr double kClockSlack = 1e-9;

// Shakes have no end value to land on, so advance and finishEarly end them by taking the offset
// back instead of applying a last value.
bool isShake(TweenSystem::Kind k) {
    return k == TweenSystem::Kind::shakePosition || k == TweenSystem::Kind::shakeRotation ||
           k == TweenSystem::Kind::shakeScale;
}
bool isScalar(TweenSystem::Kind k) {
    return k == TweenSystem::Kind::fade || k == TweenSystem::Kind::fill || k == TweenSystem::Kind::value;
}

// Curve between p1 and p2 for u in 0..1, with p0 and p3 shaping its direction at the ends. At u =
// 0 the sum is 2 * p1 and at u = 1 it is 2 * p2, so after halving it meets both points.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
           0.5f;
}
}  // namespace

std::optional<LoopType> loopTypeFromStored(int stored) {
    if (stored < 0 || stored > 2) return std::nullopt;
    return static_cast<LoopType>(stored);
}

TweenSystem::TweenSystem(World& world) : world_(world) {}
TweenSystem::~TweenSystem() = default;

double TweenSystem::clock(const Tween& t) const {
    return t.options.realTime ? world_.time().realTime : world_.time().time;
}

TweenHandle TweenSystem::start(GameObject& target, Kind kind, Vec3 to, float duration, TweenOptions options,
                               float from, const std::string& pathName) {
    Tween t;
    // Looked up before an id is taken, so an unknown name leaves no tween behind. The tween shares
    // ownership of the path, so registering the name again can't change or free it mid-run.
    if (kind == Kind::path) {
        auto it = paths_.find(pathName);
        if (it == paths_.end()) {
            log::error("no tween path named \"" + pathName + "\"");
            return {};
        }
        t.path = it->second;
    }
    t.id = nextId_++;
    t.target = target.id();
    t.kind = kind;
    t.to = to;
    t.from = {from, 0, 0};
    // NaN and negative durations count as zero: the tween jumps to its end.
    t.duration = duration > 0 ? duration : 0;
    if (!(options.delay > 0)) options.delay = 0;
    t.options = std::move(options);
    // Must come after the options are stored, since clock picks scaled or real time from them.
    t.startClock = clock(t);
    // Not straight into tweens_: a callback may call this while advance holds a reference into
    // that vector, and growing it would leave the reference dangling.
    pending_.push_back(std::move(t));
    return {pending_.back().id};
}

void TweenSystem::registerPath(const std::string& name, std::vector<Vec3> points) {
    if (points.empty()) {
        log::error("tween path \"" + name + "\" has no points; not registered");
        return;
    }
    auto path = std::make_shared<Path>();
    path->distance.reserve(points.size());
    float along = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A running total that doesn't fall, which the binary search in pointOnPath relies on:
        // points (0, 0), (3, 4), (3, 10) give 0, 5, 11.
        if (i > 0) along += Vec3::distance(points[i - 1], points[i]);
        path->distance.push_back(along);
    }
    path->points = std::move(points);
    paths_[name] = std::move(path);
}

Vec3 TweenSystem::pointOnPath(const Path& path, float progress) {
    const auto& p = path.points;
    const std::size_t n = p.size();
    const float total = path.distance.back();
    // A lone point, or points all in one spot, have no segment to walk. Returning here also keeps
    // n - 2 below from wrapping under zero.
    if (n == 1 || !(total > 0)) return p.front();
    // With distances 0, 5, 11 and progress 0.5, along is 5.5; the first distance above it is at
    // index 2, so i is 1 and u is 0.5 / 6, about 0.083.
    const float along = progress * total;
    // Segment i runs from point i to point i + 1; the ends extend for curves that overshoot.
    auto above = std::upper_bound(path.distance.begin(), path.distance.end(), along);
    std::size_t i =
        above == path.distance.begin() ? 0 : static_cast<std::size_t>(above - path.distance.begin()) - 1;
    // At progress 1 or beyond no distance lies above, which gives n - 1; the last segment starts
    // at n - 2, so u comes out as 1 or more there.
    i = std::min(i, n - 2);
    const float length = path.distance[i + 1] - path.distance[i];
    if (!(length > 0)) return p[i];
    const float u = (along - path.distance[i]) / length;
    // Mirrored neighbours past the ends keep the first and last segments straight at their ends.
    const Vec3 before = i > 0 ? p[i - 1] : p[0] * 2 - p[1];
    const Vec3 after = i + 2 < n ? p[i + 2] : p[n - 1] * 2 - p[n - 2];
    return catmullRom(before, p[i], p[i + 1], after, u);
}

void TweenSystem::begin(Tween& t, GameObject& obj) {
    t.started = true;
    switch (t.kind) {
        case Kind::move:
            t.from = obj.position();
            break;
        case Kind::moveLocal:
            t.from = obj.localPosition();
            break;
        case Kind::scale:
            t.from = obj.localScale();
            break;
        case Kind::rotate: {
            // World angles read back wrapped to [0, 360), so only the short way round means anything.
            const Vec3 now = obj.eulerAngles();
            // Shifts the start by whole turns and leaves the end as given: from 350 to 10, the
            // remainder of -340 is 20, so the tween runs from -10 to 10.
            const auto shortWay = [](float from, float to) { return to - std::remainder(to - from, 360.0f); };
            t.from = {shortWay(now.x, t.to.x), shortWay(now.y, t.to.y), shortWay(now.z, t.to.z)};
            break;
        }
        case Kind::rotateLocal:
            t.from = obj.localEulerAngles();
            break;
        case Kind::fade:
            t.sprite = obj.getComponent<SpriteRenderer>();
            t.image = obj.getComponent<Image>();
            t.rawImage = obj.getComponent<RawImage>();
            t.text = obj.getComponent<Text>();
            t.group = obj.getComponent<CanvasGroup>();
            // Only the first component found sets the start alpha, but apply writes to every kind
            // found, so the others take on its alpha at the first frame.
            t.from.x = t.sprite     ? t.sprite->color.a
                       : t.image    ? t.image->color.a
                       : t.rawImage ? t.rawImage->color.a
                       : t.text     ? t.text->color.a
                       : t.group    ? t.group->alpha
                                    : 1.0f;
            break;
        case Kind::fill:
            t.image = obj.getComponent<Image>();
            t.from.x = t.image ? t.image->fillAmount : 0.0f;
            break;
        case Kind::value:
            break;
        case Kind::shakePosition:
        case Kind::shakeRotation:
        case Kind::shakeScale:
            t.wrote = false;
            break;
        case Kind::path:
            break;
    }
}

void TweenSystem::apply(Tween& t, GameObject& obj, float eased) {
    const float x = t.from.x + (t.to.x - t.from.x) * eased;
    switch (t.kind) {
        case Kind::move:
            obj.setPosition(Vec3::lerp(t.from, t.to, eased));
            break;
        case Kind::moveLocal:
            obj.setLocalPosition(Vec3::lerp(t.from, t.to, eased));
            break;
        case Kind::scale:
            obj.setLocalScale(Vec3::lerp(t.from, t.to, eased));
            break;
        case Kind::rotate:
            obj.setEulerAngles(Vec3::lerp(t.from, t.to, eased));
            break;
        case Kind::rotateLocal:
            obj.setLocalEulerAngles(Vec3::lerp(t.from, t.to, eased));
            break;
        case Kind::fade:
            if (t.sprite) t.sprite->color.a = x;
            if (t.image) t.image->color.a = x;
            if (t.rawImage) t.rawImage->color.a = x;
            if (t.text) t.text->color.a = x;
            if (t.group) t.group->alpha = x;
            break;
        case Kind::fill:
            if (t.image) t.image->fillAmount = x;
            break;
        case Kind::value:
            break;
        case Kind::shakePosition:
        case Kind::shakeRotation:
        case Kind::shakeScale: {
            // The swing dies down as the eased progress reaches 1.
            const float strength = 1 - eased;
            Random& random = world_.random();
            const auto draw = [&](float amount) {
                const float a = std::fabs(amount);
                // With amount 10 and strength 0.25 the offset lies within 2.5 either way; an axis
                // with amount 0 draws no random number.
                return a > 0 ? random.range(-a, a) * strength : 0.0f;
            };
            const Vec3 offset{draw(t.to.x), draw(t.to.y), draw(t.to.z)};
            // Someone else set the value since our last frame: shake around theirs.
            if (!t.wrote || shakenValue(t, obj) != t.written) t.base = shakenValue(t, obj);
            // Kept for the comparison above on the next frame and in clearShake. Offsets go on the
            // base, not on the last value, so they don't pile up.
            t.written = t.base + offset;
            t.wrote = true;
            setShakenValue(t, obj, t.written);
            break;
        }
        case Kind::path:
            obj.setPosition(pointOnPath(*t.path, eased));
            break;
    }
}

Vec3 TweenSystem::shakenValue(const Tween& t, const GameObject& obj) {
    if (t.kind == Kind::shakeRotation) return obj.localEulerAngles();
    if (t.kind == Kind::shakeScale) return obj.localScale();
    return obj.localPosition();
}

void TweenSystem::setShakenValue(const Tween& t, GameObject& obj, Vec3 v) {
    if (t.kind == Kind::shakeRotation)
        obj.setLocalEulerAngles(v);
    else if (t.kind == Kind::shakeScale)
        obj.setLocalScale(v);
    else
        obj.setLocalPosition(v);
}

void TweenSystem::clearShake(Tween& t, GameObject& obj) {
    // The exchange makes a second call do nothing. The base goes back only if the object still
    // holds what the shake wrote, so a value set by other code survives.
    if (std::exchange(t.wrote, false) && shakenValue(t, obj) == t.written) setShakenValue(t, obj, t.base);
}

float TweenSystem::progressAt(const Tween& t, double elapsed, bool& done) const {
    done = false;
    // Without a loop kind the stored count is ignored; with one, 0 or less means endless, and then
    // only a zero duration can end the tween below.
    const int runs = t.options.loop == LoopType::none ? 1 : std::max(0, t.options.loops);
    if (t.duration <= 0 || (runs > 0 && elapsed + kClockSlack >= runs * static_cast<double>(t.duration))) {
        done = true;
        return endProgress(t, elapsed);
    }
    // Ping-pong with duration 2 at 3.5 s: run is 1 and within is 0.75, and an odd run goes
    // backwards, giving 0.25. The slack can count a run as begun slightly early, which makes the
    // rest negative, hence the clamp to 0.
    const double run = std::floor((elapsed + kClockSlack) / t.duration);
    const double within = std::max(0.0, elapsed - run * t.duration) / t.duration;
    const bool backwards = t.options.loop == LoopType::pingPong && std::fmod(run, 2.0) == 1.0;
    const float p = static_cast<float>(std::min(1.0, within));
    return backwards ? 1 - p : p;
}

// A ping-pong with an even number of runs ends where it began: with loops at 2 the last run is
// number 1, which is odd, so the end is 0.
float TweenSystem::endProgress(const Tween& t, double elapsed) const {
    if (t.duration <= 0 || t.options.loop != LoopType::pingPong) return 1;
    // The last run when the count is known, else the one under way.
    const double run =
        t.options.loops > 0 ? t.options.loops - 1 : std::floor((elapsed + kClockSlack) / t.duration);
    return std::fmod(run, 2.0) == 1.0 ? 0.0f : 1.0f;
}

void TweenSystem::finishEarly(Tween& t, bool jumpToEnd) {
    if (t.dead) return;
    // Marked before any callback, so a report that stops the same tween again finds nothing to do.
    t.dead = true;
    GameObject* obj = world_.get(t.target);
    if (!obj || obj->destroyed()) return;
    if (isShake(t.kind)) {
        clearShake(t, *obj);
        return;
    }
    if (!jumpToEnd) return;
    // A tween still in its delay has no start value yet, and a ping-pong may have to land on
    // exactly that. onStart is not raised.
    if (!t.started) begin(t, *obj);
    const double elapsed = std::max(0.0, clock(t) - t.startClock - t.options.delay);
    const float eased = ease(t.options.ease, endProgress(t, elapsed));
    apply(t, *obj, eased);
    if (t.kind != Kind::value || !t.options.onUpdate) return;
    // A copy: the callback may start tweens, and `t` may sit in the list they are added to.
    const auto report = t.options.onUpdate;
    report(t.from.x + (t.to.x - t.from.x) * eased);
}

// Returns right after the one match, because the report in finishEarly may grow pending_ and
// invalidate the loop's iterators.
void TweenSystem::stop(TweenHandle handle, bool jumpToEnd) {
    if (!handle.valid()) return;
    for (auto* list : {&tweens_, &pending_})
        for (Tween& t : *list)
            if (t.id == handle.id && !t.dead) return finishEarly(t, jumpToEnd);
}

void TweenSystem::stopAll(const GameObject& target, bool jumpToEnd) {
    const ObjectId id = target.id();
    // By index: a value tween's onUpdate may start new tweens while we go.
    for (auto* list : {&tweens_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].target == id && !(*list)[i].dead) finishEarly((*list)[i], jumpToEnd);
}

bool TweenSystem::running(TweenHandle handle) const {
    bool found = false;
    forEachLive([&](const Tween& t) { found = found || t.id == handle.id; });
    return handle.valid() && found;
}

int TweenSystem::count(const GameObject& target) const {
    int n = 0;
    forEachLive([&](const Tween& t) { n += t.target == target.id(); });
    return n;
}

std::vector<TweenHandle> TweenSystem::tweensOf(const GameObject& target) const {
    std::vector<TweenHandle> out;
    forEachLive([&](const Tween& t) {
        if (t.target == target.id()) out.push_back({t.id});
    });
    return out;
}

int TweenSystem::activeCount() const {
    int n = 0;
    forEachLive([&](const Tween&) { ++n; });
    return n;
}

void TweenSystem::advance(World&) {
    if (!pending_.empty()) {
        for (Tween& t : pending_)
            if (!t.dead) tweens_.push_back(std::move(t));
        pending_.clear();
    }
    // Callbacks may start tweens (they go to pending_) or stop them (marked dead), never reshape tweens_.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.dead) continue;
        GameObject* obj = world_.get(t.target);
        if (!obj || obj->destroyed() || !obj->activeInHierarchy()) {
            // An inactive object still exists and may be shown again, so the shake's offset must
            // not stay on it.
            if (obj && !obj->destroyed()) clearShake(t, *obj);
            t.dead = true;
            continue;
        }
        const double sinceStart = clock(t) - t.startClock;
        if (!t.started) {
            if (sinceStart + kClockSlack < t.options.delay) continue;
            begin(t, *obj);
            if (t.options.onStart) t.options.onStart();
            if (t.dead) continue;
        }
        bool done = false;
        // Time past the delay already counts: with a delay of 0.5 and a first frame at 0.52, the
        // tween begins 0.02 s in.
        const float p = progressAt(t, std::max(0.0, sinceStart - t.options.delay), done);
        const float eased = ease(t.options.ease, p);
        // A last apply would leave an offset behind whenever the eased end is 0, as with punch or
        // an even ping-pong.
        if (done && isShake(t.kind))
            clearShake(t, *obj);
        else
            apply(t, *obj, eased);
        if (t.options.onUpdate)
            t.options.onUpdate(isScalar(t.kind) ? t.from.x + (t.to.x - t.from.x) * eased : eased);
        // If onUpdate stopped the tween, onComplete must not follow.
        if (t.dead || !done) continue;
        // Dead before onComplete, so the callback sees count and isTweening without this tween.
        t.dead = true;
        if (t.options.onComplete) t.options.onComplete();
    }
    // Only after the loop, since erasing shifts the elements under its index and references.
    std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

namespace tween {
namespace {
TweenSystem& systemOf(const GameObject& g) {
    return g.world().system<TweenSystem>();
}
using Kind = TweenSystem::Kind;
}  // namespace

TweenHandle move(GameObject& g, Vec3 to, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::move, to, d, std::move(o));
}
TweenHandle moveLocal(GameObject& g, Vec3 to, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::moveLocal, to, d, std::move(o));
}
TweenHandle scale(GameObject& g, Vec3 to, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::scale, to, d, std::move(o));
}
TweenHandle rotate(GameObject& g, Vec3 toEuler, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::rotate, toEuler, d, std::move(o));
}
TweenHandle rotateLocal(GameObject& g, Vec3 toEuler, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::rotateLocal, toEuler, d, std::move(o));
}
TweenHandle fade(GameObject& g, float toAlpha, float d, TweenOptions o) {
    // The alpha travels in x; the other axes are unused.
    return systemOf(g).start(g, Kind::fade, {toAlpha, 0, 0}, d, std::move(o));
}
TweenHandle fill(GameObject& g, float toAmount, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::fill, {toAmount, 0, 0}, d, std::move(o));
}
TweenHandle value(GameObject& g, float from, float to, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::value, {to, 0, 0}, d, std::move(o), from);
}
TweenHandle shakePosition(GameObject& g, Vec3 amount, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::shakePosition, amount, d, std::move(o));
}
TweenHandle shakeRotation(GameObject& g, Vec3 amount, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::shakeRotation, amount, d, std::move(o));
}
TweenHandle shakeScale(GameObject& g, Vec3 amount, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::shakeScale, amount, d, std::move(o));
}
TweenHandle movePath(GameObject& g, const std::string& path, float d, TweenOptions o) {
    return systemOf(g).start(g, Kind::path, {}, d, std::move(o), 0, path);
}

void stopAll(GameObject& g, bool jumpToEnd) {
    systemOf(g).stopAll(g, jumpToEnd);
}
int count(const GameObject& g) {
    return systemOf(g).count(g);
}
// True during a delay as well, since count includes tweens that haven't begun.
bool isTweening(const GameObject& g) {
    return count(g) > 0;
}
}  // namespace tween

}  // namespace dd
