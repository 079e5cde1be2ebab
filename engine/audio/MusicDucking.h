#pragma once
// Lowers the music while a spoken prompt plays, as a phone's navigation voice does over a song,
// and brings it back when the voice is done. The gain moves in decibels along straight ramps (a
// short attack down, a slower release up), so the music dips without a click and swells back
// gently instead of jumping in between two prompts.
//
// It only computes a gain: the audio engine multiplies the game's music volume by it and hands
// the product to whichever backend plays (a device mixer, a recorder, a web audio graph). The
// game's own volume requests and the trace never see it.
namespace engine {

class MusicDucking {
public:
    struct Shape {
        float depthDb = 10.f;   // how far the music goes down under speech
        double attack = 0.12;   // seconds to go all the way down
        double release = 0.5;   // seconds to come all the way back
    };

    MusicDucking() = default;
    explicit MusicDucking(Shape shape) : shape_(shape) {}

    // Moves the gain dt seconds along its ramp towards ducked (speaking) or full; true when the
    // gain changed.
    bool advance(double dt, bool speaking);

    // The factor for the music's output, 1 when no prompt has played for a release time.
    float gain() const;
    float attenuationDb() const { return downDb_; }
    const Shape& shape() const { return shape_; }

private:
    Shape shape_;
    float downDb_ = 0.f;  // 0 = full music, shape_.depthDb = fully ducked
};

}  // namespace engine
