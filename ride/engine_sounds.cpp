// The train's sounds: the engine's pitch follows the speed, the brake screeches above speed 10, and
// the wind plays over crests (rising in the lead car's frame) and in curves (sliding sideways).

#include "platform/random.h"
#include "platform/tween.h"
#include "ride/engine.h"

void Engine::Accelarationsound() {
    // Pitch 0 at rest, 1 at speed 54, at most 1.5.
    Pitchvalue = pf::clamp(Enginespeed / 54, 0.0f, 1.5f);
    if (Enginesound) Enginesound->pitch = Pitchvalue;
}

void Engine::Brakesoundfunc() {
    if (!Brakesound || Brakesound->is_playing() || Enginespeed <= k_sound_speed || Brakesoundclips.empty())
        return;
    Brakesound->clip = Brakesoundclips[pf::random::range(0, static_cast<int>(Brakesoundclips.size()))];
    Brakesound->play();
    pf::tween::audio_to(&Brakesound->object(), {{"volume", 1.0f}, {"time", 0.25f}});
}

void Engine::Airsoundfunc() {
    int candidate = -1;
    if (Direction.y > 1.75f)
        candidate = 0;
    else if (std::abs(Direction.x) > 0.3f)
        candidate = 1;
    if (candidate < 0 || candidate >= static_cast<int>(Airsoundclips.size())) return;
    if (Airsound && !Airsound->is_playing()) {
        Airsound->clip = Airsoundclips[candidate];
        Airsound->play();
    }
}

void Engine::Muteallsounds() {
    if (Enginesound) Enginesound->stop();
    if (Brakesound) Brakesound->stop();
    if (Airsound) Airsound->stop();
}
