"""Animation graphs for the hero and the one-state props."""


def _frames(sheet, names):
    return ["%s/%s" % (sheet, n) for n in names]


def varnok():
    bools = ["isRunning", "isJumping", "isShooting", "isDeath"]
    params = [{"name": b, "type": "bool"} for b in bools] + [{"name": "isHit", "type": "trigger"}]
    states = [
        {"name": "Idle", "frames": _frames("varnok", ["idle%d" % i for i in range(4)]), "fps": 6, "loop": True},
        {"name": "Run", "frames": _frames("varnok", ["run%d" % i for i in range(6)]), "fps": 12, "loop": True},
        {"name": "Jump", "frames": _frames("varnok", ["jump0", "jump1"]), "fps": 3, "loop": False},
        {"name": "Shoot", "frames": _frames("varnok", ["shoot0", "shoot1"]), "fps": 14, "loop": False},
        {"name": "Hit", "frames": _frames("varnok", ["hit0", "hit1"]), "fps": 10, "loop": False},
        {"name": "Death", "frames": _frames("varnok", ["death%d" % i for i in range(5)]), "fps": 8, "loop": False},
    ]

    def cond(p, mode):
        return {"parameter": p, "mode": mode}

    alive = cond("isDeath", "false")
    t = [
        # Death wins over everything and is never left while the flag holds.
        {"from": "any", "to": "Death", "canTransitionToSelf": False, "conditions": [cond("isDeath", "true")]},
        {"from": "Death", "to": "Idle", "conditions": [alive]},
        {"from": "any", "to": "Hit", "canTransitionToSelf": False, "conditions": [cond("isHit", "trigger"), alive]},
        {"from": "Hit", "to": "Idle", "hasExitTime": True, "exitTime": 1.0},
    ]
    for src in ("Idle", "Run", "Jump"):
        t.append({"from": src, "to": "Shoot", "conditions": [cond("isShooting", "true")]})
    t += [
        {"from": "Shoot", "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "conditions": [cond("isShooting", "false")]},
        {"from": "Idle", "to": "Jump", "conditions": [cond("isJumping", "true")]},
        {"from": "Run", "to": "Jump", "conditions": [cond("isJumping", "true")]},
        {"from": "Jump", "to": "Run", "conditions": [cond("isJumping", "false"), cond("isRunning", "true")]},
        {"from": "Jump", "to": "Idle", "conditions": [cond("isJumping", "false"), cond("isRunning", "false")]},
        {"from": "Idle", "to": "Run", "conditions": [cond("isRunning", "true")]},
        {"from": "Run", "to": "Idle", "conditions": [cond("isRunning", "false")]},
    ]
    return {"parameters": params, "states": states, "entry": "Idle", "transitions": t, "events": []}


def melee(sheet, blow=True):
    """A melee enemy: idle, walk while "canWalk", and the "Enemy_attack" strike while
    "Attack"; the strike's third frame, the blow, calls TriggerCooling (a shooter's
    graph, blow False, has no blow to report)."""
    params = [{"name": "canWalk", "type": "bool"}, {"name": "Attack", "type": "bool"}]
    states = [
        {"name": "Idle", "frames": _frames(sheet, ["idle0", "idle1"]), "fps": 3, "loop": True},
        {"name": "Walk", "frames": _frames(sheet, ["walk%d" % i for i in range(4)]), "fps": 8, "loop": True},
        {"name": "Enemy_attack", "frames": _frames(sheet, ["attack%d" % i for i in range(4)]), "fps": 8, "loop": False},
    ]

    def cond(p, mode):
        return {"parameter": p, "mode": mode}

    t = [
        {"from": "Idle", "to": "Enemy_attack", "conditions": [cond("Attack", "true")]},
        {"from": "Walk", "to": "Enemy_attack", "conditions": [cond("Attack", "true")]},
        {"from": "Enemy_attack", "to": "Idle", "hasExitTime": True, "exitTime": 1.0},
        {"from": "Idle", "to": "Walk", "conditions": [cond("canWalk", "true")]},
        {"from": "Walk", "to": "Idle", "conditions": [cond("canWalk", "false")]},
    ]
    events = [{"state": "Enemy_attack", "frame": 2, "operation": "TriggerCooling"}] if blow else []
    return {"parameters": params, "states": states, "entry": "Idle", "transitions": t, "events": events}


def truck():
    """Parked until "Drive", driving until "Idle". Nothing sets either back, so
    once both are set the truck stays parked."""
    params = [{"name": "Drive", "type": "bool"}, {"name": "Idle", "type": "bool"}]
    states = [
        {"name": "Parked", "frames": _frames("truck", ["parked"]), "fps": 1, "loop": True},
        {"name": "Driving", "frames": _frames("truck", ["drive%d" % i for i in range(4)]), "fps": 12, "loop": True},
    ]

    def cond(p, mode):
        return {"parameter": p, "mode": mode}

    t = [
        {"from": "Parked", "to": "Driving", "conditions": [cond("Drive", "true"), cond("Idle", "false")]},
        {"from": "Driving", "to": "Parked", "conditions": [cond("Idle", "true")]},
    ]
    return {"parameters": params, "states": states, "entry": "Parked", "transitions": t, "events": []}


def single(state, frames, fps, loop):
    return {"parameters": [], "states": [{"name": state, "frames": frames, "fps": fps, "loop": loop}],
            "entry": state, "transitions": [], "events": []}


def graphs():
    return {
        "Varnok": varnok(),
        "Coin": single("Spin", _frames("pickups", ["coin%d" % i for i in range(6)]), 10, True),
        "Flag": single("Wave", _frames("exit_flag", ["flag%d" % i for i in range(4)]), 6, True),
        "Torch": single("Burn", _frames("props", ["torch%d" % i for i in range(4)]), 8, True),
        "Brazier": single("Burn", _frames("brazier", ["brazier%d" % i for i in range(4)]), 8, True),
        "Banner": single("Sway", _frames("castle_props", ["banner%d" % i for i in range(2)]), 2, True),
        "Enemy": melee("enemy"),
        "Zombie": melee("zombie"),
        "Boss": melee("boss"),
        "Shooter": melee("enemy", blow=False),
        "Warden": melee("boss", blow=False),
        # The walkers never stop, so their graphs hold the walk alone.
        "GoblinWalk": single("Walk", _frames("enemy", ["walk%d" % i for i in range(4)]), 8, True),
        "ZombieWalk": single("Walk", _frames("zombie", ["walk%d" % i for i in range(4)]), 8, True),
        "Spark": single("Burst", _frames("effects", ["spark%d" % i for i in range(4)]), 16, False),
        "Poof": single("Burst", _frames("effects", ["poof%d" % i for i in range(5)]), 14, False),
        "Dust": single("Puff", _frames("effects", ["dust%d" % i for i in range(4)]), 12, False),
        "Truck": truck(),
    }
