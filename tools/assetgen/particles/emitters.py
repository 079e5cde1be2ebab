"""The game's particle files, as readable recipes over one set of defaults.

Emission rate is maxParticles / particleLifespan particles a second, so an emitter that the game
runs for a 0.05 s burst (the title's play button, a tap on the map) needs many particles with a
short life to put a good handful on screen. Colours are 0..1; sizes and speeds are in points
before the node's own scale.
"""

GL_SRC_ALPHA = 770
GL_ONE = 1
GL_ONE_MINUS_SRC_ALPHA = 771

GRAVITY = 0
RADIUS = 1


def _color(prefix, r, g, b, a):
    return {f"{prefix}Red": r, f"{prefix}Green": g, f"{prefix}Blue": b, f"{prefix}Alpha": a}


BASE = {
    "emitterType": GRAVITY,
    "duration": 0.5,
    "maxParticles": 100,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
    "speed": 100.0, "speedVariance": 0.0,
    "angle": 90.0, "angleVariance": 0.0,
    "startParticleSize": 20.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": 10.0, "finishParticleSizeVariance": 0.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0,
    "minRadius": 0.0, "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "blendFuncSource": GL_SRC_ALPHA,
    "blendFuncDestination": GL_ONE_MINUS_SRC_ALPHA,
    **_color("startColor", 1.0, 1.0, 1.0, 1.0), **_color("startColorVariance", 0.0, 0.0, 0.0, 0.0),
    **_color("finishColor", 1.0, 1.0, 1.0, 0.0), **_color("finishColorVariance", 0.0, 0.0, 0.0, 0.0),
}

INT_KEYS = ("emitterType", "maxParticles", "blendFuncSource", "blendFuncDestination")


class Emitter:
    def __init__(self, file, shows, used, texture, **settings):
        self.file = file
        self.shows = shows
        self.used = used
        unknown = set(settings) - set(BASE) - {"colors"}
        if unknown:
            raise ValueError(f"{file}: unknown emitter keys {sorted(unknown)}")
        colors = settings.pop("colors", {})
        self.settings = {**BASE, **settings, **colors, "textureFileName": texture}
        self.settings["emissionRate"] = self.settings["maxParticles"] / self.settings["particleLifespan"]
        self.settings["configName"] = file.rsplit(".", 1)[0]

    def plist_dict(self):
        out = {}
        for k, v in self.settings.items():
            out[k] = int(v) if k in INT_KEYS else (float(v) if isinstance(v, (int, float)) else v)
        return out


def colors(start, start_var=(0, 0, 0, 0), finish=None, finish_var=(0, 0, 0, 0)):
    finish = finish or (start[0], start[1], start[2], 0.0)
    return {**_color("startColor", *start), **_color("startColorVariance", *start_var),
            **_color("finishColor", *finish), **_color("finishColorVariance", *finish_var)}


EMITTERS = [
    Emitter("Play_btn_particale.plist",
            "a burst of golden and rainbow stars flying out and falling",
            "title screen play button and level-map stop taps; scale (POSX, POSY), emission 0.05 s",
            "particle_star.png",
            duration=0.1, maxParticles=500, particleLifespan=0.8, particleLifespanVariance=0.3,
            speed=260, speedVariance=90, angle=90, angleVariance=180, gravityy=-320,
            startParticleSize=38, startParticleSizeVariance=12, finishParticleSize=10,
            rotationStartVariance=180, rotationEnd=360, rotationEndVariance=180,
            sourcePositionVariancex=10, sourcePositionVariancey=10,
            blendFuncDestination=GL_ONE,
            colors=colors((1.0, 0.85, 0.3, 1.0), (0.0, 0.15, 0.5, 0.0))),
    Emitter("Star_Small_Explosion_Particle.plist",
            "a light steady twinkle of a few small stars flying out from a point (it keeps "
            "emitting, so it is alive whenever the game shows it)",
            "bus assembly: one per place, shown when the part is fitted, z 40; journey: the star "
            "burst of belts, tickets, snacks and gifts, full-screen scale",
            "particle_star.png",
            # It stays over a gift or a ticket in a passenger's hands for the rest of the journey,
            # so it is light: a few small stars that start near the middle and fly out, leaving
            # the thing they celebrate in view.
            duration=-1, maxParticles=10, particleLifespan=0.8, particleLifespanVariance=0.2,
            speed=110, speedVariance=30, angle=90, angleVariance=180,
            startParticleSize=18, startParticleSizeVariance=6, finishParticleSize=4,
            rotationStartVariance=90, rotationEnd=180, rotationEndVariance=90,
            sourcePositionVariancex=6, sourcePositionVariancey=6,
            colors=colors((1.0, 0.9, 0.35, 0.9), (0.0, 0.1, 0.3, 0.0))),
    Emitter("Complete_Phase.plist",
            "bright confetti in red, yellow, blue, green and pink raining down over the whole "
            "width of the screen",
            "level completion in the bus assembly (100, 800), pick-up drive (centre), wash and paint "
            "(512, 784, scaled 0 to k), journey (512, 800), dress-up (512, 768, s), zebra crossing "
            "(centre), race win (512, 768, k, duration 0.8 s)",
            "particle_confetti.png",
            duration=3.0, maxParticles=400, particleLifespan=4.0, particleLifespanVariance=1.0,
            speed=120, speedVariance=60, angle=270, angleVariance=25, gravityy=-150,
            startParticleSize=40, startParticleSizeVariance=10, finishParticleSize=34,
            finishParticleSizeVariance=8,
            rotationStartVariance=180, rotationEnd=720, rotationEndVariance=360,
            sourcePositionVariancex=520, sourcePositionVariancey=10,
            # the texture carries the colours; white leaves them as they are
            colors=colors((1.0, 1.0, 1.0, 1.0), finish=(1.0, 1.0, 1.0, 0.8))),
    Emitter("Vesk_star.plist",
            "a fountain of golden stars where a passenger steps off",
            "drop-off ride: at the destination's drop point on the route, scale (POSX, POSY), z 99",
            "particle_star.png",
            duration=0.4, maxParticles=120, particleLifespan=1.0, particleLifespanVariance=0.3,
            speed=190, speedVariance=60, angle=90, angleVariance=60, gravityy=-220,
            startParticleSize=30, startParticleSizeVariance=10, finishParticleSize=8,
            rotationStartVariance=180, rotationEnd=270, rotationEndVariance=90,
            sourcePositionVariancex=40, sourcePositionVariancey=10,
            blendFuncDestination=GL_ONE,
            colors=colors((1.0, 0.85, 0.25, 1.0), (0.0, 0.15, 0.2, 0.0))),
    Emitter("Vesk_end2.plist",
            "big coloured stars showering down from the top of the screen",
            "drop-off ride end: (512, 800), scale (POSX, POSY), z 99, twice",
            "particle_star.png",
            duration=2.0, maxParticles=240, particleLifespan=3.0, particleLifespanVariance=0.8,
            speed=150, speedVariance=50, angle=270, angleVariance=30, gravityy=-100,
            startParticleSize=36, startParticleSizeVariance=12, finishParticleSize=18,
            rotationStartVariance=180, rotationEnd=360, rotationEndVariance=180,
            sourcePositionVariancex=520, sourcePositionVariancey=10,
            colors=colors((1.0, 0.75, 0.4, 1.0), (0.0, 0.25, 0.6, 0.0), (1.0, 0.75, 0.4, 0.5),
                          (0.0, 0.25, 0.6, 0.0))),
    Emitter("Stars3_Particles.plist",
            "a quick ring of white and gold glints round the item just put on",
            "dress-up: at the worn item's position, scale s, z 10",
            "particle_sparkle.png",
            duration=0.5, maxParticles=150, particleLifespan=0.8, particleLifespanVariance=0.25,
            speed=150, speedVariance=50, angle=90, angleVariance=180,
            startParticleSize=30, startParticleSizeVariance=10, finishParticleSize=6,
            rotationStartVariance=45, rotationEnd=90, rotationEndVariance=45,
            sourcePositionVariancex=30, sourcePositionVariancey=30,
            blendFuncDestination=GL_ONE,
            colors=colors((1.0, 0.95, 0.7, 1.0), (0.0, 0.05, 0.3, 0.0))),
    Emitter("DressChange.plist",
            "a swirl of pastel sparkles closing in on the bus (radial, so it looks the same "
            "whatever the node's rotation)",
            "wash and paint: the wash is done (centre, scale k*1.2, rotation -80) and a colour is "
            "chosen (scaled 0 to k)",
            "particle_sparkle.png",
            emitterType=RADIUS, duration=0.8, maxParticles=300, particleLifespan=1.2,
            particleLifespanVariance=0.3, angle=0, angleVariance=180,
            maxRadius=260, maxRadiusVariance=40, minRadius=20,
            rotatePerSecond=180, rotatePerSecondVariance=60,
            startParticleSize=32, startParticleSizeVariance=12, finishParticleSize=8,
            rotationStartVariance=45, rotationEnd=180, rotationEndVariance=90,
            blendFuncDestination=GL_ONE,
            colors=colors((0.85, 0.75, 0.95, 1.0), (0.15, 0.25, 0.05, 0.0))),
    Emitter("clean (2).plist",
            "soap bubbles and a shine bursting out all round the clean bus",
            "wash and paint: drying done and pattern finished (centre, scale k*1.2, rotation -80)",
            "particle_bubble.png",
            duration=0.8, maxParticles=300, particleLifespan=1.5, particleLifespanVariance=0.4,
            speed=130, speedVariance=60, angle=90, angleVariance=180,
            startParticleSize=36, startParticleSizeVariance=16, finishParticleSize=54,
            finishParticleSizeVariance=10,
            sourcePositionVariancex=200, sourcePositionVariancey=200,
            colors=colors((0.8, 0.95, 1.0, 1.0), (0.1, 0.05, 0.0, 0.0))),
    Emitter("Showeruse.plist",
            "a spray of water drops falling from the shower head (runs until the game stops it)",
            "wash and paint: the shower's spray; the game sets start size 2 and end size 8 and "
            "stops and restarts it",
            "particle_droplet.png",
            duration=-1, maxParticles=500, particleLifespan=0.7, particleLifespanVariance=0.15,
            speed=320, speedVariance=60, angle=270, angleVariance=12, gravityy=-500,
            startParticleSize=2, finishParticleSize=8,
            sourcePositionVariancex=18, sourcePositionVariancey=4,
            colors=colors((0.75, 0.9, 1.0, 0.9), (0.05, 0.05, 0.0, 0.1), (0.75, 0.9, 1.0, 0.3))),
    Emitter("eatingCrumbs.plist",
            "a few brown crumbs falling from a passenger's mouth",
            "journey snacks: at the passenger's mouth, full-screen scale, z 10, restarted for each snack",
            "particle_crumb.png",
            duration=0.5, maxParticles=90, particleLifespan=0.9, particleLifespanVariance=0.2,
            speed=90, speedVariance=40, angle=270, angleVariance=70, gravityy=-500,
            startParticleSize=10, startParticleSizeVariance=4, finishParticleSize=8,
            rotationStartVariance=180, rotationEnd=180, rotationEndVariance=180,
            sourcePositionVariancex=12, sourcePositionVariancey=4,
            colors=colors((0.78, 0.55, 0.3, 1.0), (0.1, 0.1, 0.05, 0.0))),
    Emitter("BlushChange.plist",
            "a puff of pink hearts",
            "wash and paint: a sticker chosen (centre, scaled 0 to k, z 20) and tyres chosen "
            "(at both wheels, scale k, z 100)",
            "particle_heart.png",
            duration=0.4, maxParticles=120, particleLifespan=1.0, particleLifespanVariance=0.3,
            speed=160, speedVariance=50, angle=90, angleVariance=180, gravityy=-60,
            startParticleSize=30, startParticleSizeVariance=10, finishParticleSize=14,
            rotationStartVariance=20, rotationEndVariance=40,
            sourcePositionVariancex=20, sourcePositionVariancey=20,
            colors=colors((1.0, 0.45, 0.7, 1.0), (0.0, 0.2, 0.2, 0.0))),
]
