#pragma once
// The HUD's pictures drawn in code: the sound switch's two faces, a speaker with sound waves
// ("Mutetex", shown while sound is on) and a speaker with a cross ("Unmutetex", shown while muted).

#include <memory>
#include <string>

#include "platform/render.h"

std::unique_ptr<pf::Texture> sound_switch_face(std::string name, bool muted);
