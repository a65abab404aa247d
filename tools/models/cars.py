def names():
    return []


def wheel_spots(name):
    return []
