#!/usr/bin/env python3
"""The loopback test backend: an HTTPS server on 127.0.0.1 that answers from a table the test
wrote and records every request for the test to read.

    test_backend.py --answers FILE --log FILE --port-file FILE --cert PEM --key PEM
                    [--release FILE] [--answered FILE]

The answers file is a JSON list, used in order, one element per request:
    {"status": 200, "body": "...", "headers": {"Name": "value"},
     "delay": seconds before answering, "cut": true to close after half the body,
     "hold": true to answer only once the release file (--release) exists, after the delay,
     "garble": true to send bytes that are no HTTP,
     "chunked": true to send the body in chunks without announcing its length,
         "chunk_size": bytes in each chunk (default 65536), "chunk_pause": seconds between chunks,
     "repeat": n to send the body n times over,
     "body_base64": "..." to send these bytes (a picture, say) in place of "body",
     "path": "/p" to keep the answer for the first request of that path (query left out),
     "drip": seconds to send the body one byte at a time with that pause between bytes,
     "drip_head": seconds to send the status line and headers so, a byte at a time, too,
     "port_marker": "TEXT" to put the server's own port in place of every TEXT of the body and
     the header values (an answer naming the server itself, known only once it listens),
     "commands": {"name": obj} to answer, in place of "body", each command of the posted batch
         that the table names, with its obj and result SUCCESS, as the game server does,
     "battles": {...} to answer, in place of "body", the battle commands of the posted batch from
         a table of battles, deciding each result itself (see battle_server_answer)}
Answers without a path go to the other requests in order. A request past the end of the list
gets 404. A request whose "RequestId" header repeats one seen before is not applied again: it
takes no answer of the list and is answered at once with the status, headers and body the first
request of that id got. Each request is appended to the log as one JSON
line: {"method", "path", "headers": {name: value}, "body", "applied"}, "applied" false for such
a repeat. Once an answer has been written out (or its writing failed, the client gone), its
request's path is appended as one line to the answered file (--answered), if given. The port is
written to the port file once the server listens. It listens on the loopback address only, and
ends on SIGTERM.

    test_backend.py --world FILE --log FILE --port-file FILE --cert PEM --key PEM [--port N]
                    [--record FILE]

answers instead from a world (see World below): the end point naming the server itself, the
game server's and the inbox's batches of commands, the asset index and its files, keeping what
the player did (battles played, tournaments entered, spins used, gifts claimed) for as long as
it runs. --port asks for that port rather than an ephemeral one. --record names a file that
holds the world's record of its player as JSON, written again (whole, by a rename) after every
batch of the game server, for a test to compare with the game's.
"""
import argparse
import base64
import copy
import hashlib
import os
import http.server
import json
import signal
import ssl
import sys
import threading
import time


def with_entry_id(entry, command):
    """The entry of an answer with the number the game gave its command in the batch, as the game
    server gives it back, so that each of two commands of one type gets its own entry."""
    if isinstance(command, dict) and isinstance(command.get("entryId"), int):
        return dict(entry, entryId=command["entryId"])
    return entry


def game_server_answer(request_body, known):
    """The game server's answer to a posted batch: one SUCCESS entry per command it knows."""
    try:
        batch = json.loads(request_body.decode("utf-8"))
    except ValueError:
        batch = {}
    answered = []
    for command in batch.get("commands", []) if isinstance(batch, dict) else []:
        name = command.get("cmd") if isinstance(command, dict) else None
        if name in known:
            answered.append(with_entry_id({"cmd": name, "obj": known[name], "result": "SUCCESS"}, command))
    return json.dumps({"result": "SUCCESS", "commands": answered})


# ---- Battles ----------------------------------------------------------------------------------
# The game server's battles. The table: {"currentBattles": [battle, ...], "historyBattles": [...],
# "leaderboards": {"GLOBAL": reply, "TIER": reply} answering getBattleLeaderBoard by its type,
# "tierTopPlayers": {tier name: [player, ...]} answering getBattleTiersTopPlayers,
# and any other top-level keys of a list reply ("questId", "battleQuest", "ftueBotId", ...)}, each
# battle as a list reply holds it. getCurrentBattles and getHistoryBattles answer with the table's
# list and keys. updateBattle of a known battle is decided here, never taken from the client: the
# local score is the one the update sends (else the table's), the opponent's the table's; the
# answer carries both results, the local trophies and the local reward table. An unknown battle
# answers WARNING BATTLE_ALREADY_EXPIRED. reInitiateBattle offers a new battle against the opponent
# of a known battle.

def battle_result(mine, theirs):
    if mine > theirs:
        return "WIN", "LOSS"
    if mine < theirs:
        return "LOSS", "WIN"
    return "DRAW", "DRAW"


def battle_update_answer(obj, table):
    battle_id = obj.get("battleId") if isinstance(obj, dict) else None
    for battle in table.get("currentBattles", []):
        if isinstance(battle, dict) and battle.get("battleId") == battle_id:
            break
    else:
        return {"cmd": "updateBattle", "result": "WARNING", "message": "BATTLE_ALREADY_EXPIRED"}
    mine_sent = obj.get("myBattleRecord", {}) if isinstance(obj.get("myBattleRecord"), dict) else {}
    mine_kept = battle.get("myBattleRecord", {})
    theirs_kept = battle.get("oppBattleRecord", {})
    mine = mine_sent.get("score", mine_kept.get("score", -1))
    theirs = theirs_kept.get("score", -1)
    answer = {"battleId": battle_id}
    if isinstance(mine, int) and isinstance(theirs, int) and mine >= 0 and theirs >= 0:
        my_result, their_result = battle_result(mine, theirs)
        answer["myBattleRecord"] = {"score": mine, "battleResult": my_result, "trophies": mine_kept.get("trophies", 0),
                                    "rewards": mine_kept.get("rewards", {})}
        answer["oppBattleRecord"] = {"score": theirs, "battleResult": their_result}
        if "gameData" in theirs_kept:
            # The opponent's recorded game, which the end screen shows the power-ups of.
            answer["oppBattleRecord"]["gameData"] = theirs_kept["gameData"]
    return {"cmd": "updateBattle", "obj": answer, "result": "SUCCESS"}


def without_trophies(rewards):
    """A rematch's rewards: the battle's, less its trophies (a rematch wins or loses none)."""
    kept = {}
    for kind, listing in rewards.items() if isinstance(rewards, dict) else []:
        items = listing.get("items", []) if isinstance(listing, dict) else []
        kept[kind] = dict(listing, items=[i for i in items if not (isinstance(i, dict) and i.get("type") == "TROPHIES")])
    return kept


def rematch_answer(obj, table):
    """reInitiateBattle: a new battle against the opponent of a known battle, offered as the
    opponent search offers one (the opponent's record with the table battle's rewards)."""
    opp_id = obj.get("oppId") if isinstance(obj, dict) else None
    for battle in table.get("currentBattles", []) + table.get("historyBattles", []):
        theirs = battle.get("oppBattleRecord", {}) if isinstance(battle, dict) else {}
        if opp_id and theirs.get("rivoriId") == opp_id:
            opponent = {key: theirs[key] for key in ("rivoriId", "avatarName", "avatarIconId", "level", "tier") if key in theirs}
            opponent["trophies"] = theirs.get("trophies", 0)
            opponent["rewards"] = without_trophies(battle.get("myBattleRecord", {}).get("rewards", {}))
            return {"cmd": "reInitiateBattle", "obj": {"opponent": opponent, "myTrophies": 100}, "result": "SUCCESS"}
    return {"cmd": "reInitiateBattle", "result": "FAILURE"}


def battle_server_answer(request_body, table):
    """The game server's answer to a posted batch of battle commands, from the table."""
    try:
        batch = json.loads(request_body.decode("utf-8"))
    except ValueError:
        batch = {}
    lists = {"getCurrentBattles": "currentBattles", "getHistoryBattles": "historyBattles"}
    own = ("currentBattles", "historyBattles", "leaderboards", "tierTopPlayers", "friends")
    answered = []
    for command in batch.get("commands", []) if isinstance(batch, dict) else []:
        name = command.get("cmd") if isinstance(command, dict) else None
        if name in lists:
            obj = {key: value for key, value in table.items() if key not in own}
            obj[lists[name]] = table.get(lists[name], [])
            answered.append({"cmd": name, "obj": obj, "result": "SUCCESS"})
        elif name == "updateBattle":
            answered.append(battle_update_answer(command.get("obj", {}), table))
        elif name == "reInitiateBattle":
            answered.append(rematch_answer(command.get("obj", {}), table))
        elif name == "getBattleLeaderBoard":
            # Each board of the table answers the request of its leaderboardType.
            obj = command.get("obj", {})
            kind = str(obj.get("leaderboardType", "")).upper() if isinstance(obj, dict) else ""
            boards = table.get("leaderboards", {})
            if kind in boards:
                answered.append({"cmd": name, "obj": boards[kind], "result": "SUCCESS"})
        elif name == "filterFriendsPlayingBattles":
            # The friends asked about who play battles here: the table's friends whose social id
            # the client named ("facebookIds", comma-separated); none when the table lists none.
            obj = command.get("obj", {}) if isinstance(command.get("obj"), dict) else {}
            asked = set(str(obj.get("facebookIds", "")).split(","))
            friends = [f for f in table.get("friends", []) if isinstance(f, dict) and str(f.get("facebookId")) in asked]
            answered.append({"cmd": name, "obj": {"friends": friends}, "result": "SUCCESS"})
        elif name == "getBattleTiersTopPlayers" and "tierTopPlayers" in table:
            answered.append({"cmd": name, "obj": {"tierTopPlayers": table["tierTopPlayers"]}, "result": "SUCCESS"})
    return json.dumps({"result": "SUCCESS", "commands": answered})


# ---- The world --------------------------------------------------------------------------------
# A world for a person or a window test to walk: one JSON file, kept in memory while the server
# runs and changed by what the player does there.
#   "battles": the battle table (see battle_server_answer), whose "battleQuest" (the player's
#       progress on the battle quest) each amendBattleQuest replaces; a battle the player has played is
#       decided once, then moved to "historyBattles" with both results, and a second update of
#       it answers as for a battle that has ended; a rematch played (its first update) becomes a
#       new battle against the same opponent's recorded game, decided the same way;
#   "tournaments": the getAllTournaments answer; "standings": {tournament id: getTopTournamentDetails
#       answer}; an updateTournament puts the player's value into the standings, ranked, and the
#       player's record into "playerTournaments"; one that completes an ended tournament (its
#       prize taken) takes the tournament off the list;
#   "dailyChallenges": [set, ...] the week's challenge sets, each with its own "endDate": the
#       getDailyChallenge answer is the first set that has not ended;
#   "bonus": {"freeSpins": n, "freeSpinSeconds": s, "boardSeconds": s} the bonus board's
#       free spins (given on awardFreeSpin when due), board length (boardReset) and spins used
#       (useSpin), counted here;
#   "inbox": the messages getMessages lists; deleteMessages takes them out (a claimed gift is
#       deleted), readMessages marks them read;
#   "commands": {name: obj} any other command's answer;
#   "dataFiles": {name: path} data files a checkFileVersions answers with their contents, when
#       the client names the file with another hash;
#   "downloads": {name: path} the asset index's files, served at /files/<name>.
# A text "@now+SECONDS" (or "@now-SECONDS") becomes that time from the world's start in
# milliseconds, "@seconds+SECONDS" the same in seconds (the battle quest's times), "@file:PATH" the text of the file (a recorded game, say); paths are relative to
# the world file. A text "@text:N:WORDS" becomes WORDS repeated to N characters (a name or a
# message far longer than any the game makes); an object {"@rows": N, "row": {...}} becomes a
# list of N copies of the row (in a list, they take its place among the other elements), where
# the whole text "@row" becomes the row's number (from 1), "@row" inside a text that number as
# text and "@rows" the list's length (a standings list of a hundred thousand players, say).

def world_rows(row, number, count):
    if isinstance(row, dict):
        return {key: world_rows(item, number, count) for key, item in row.items()}
    if isinstance(row, list):
        return [world_rows(item, number, count) for item in row]
    if row == "@row":
        return number
    if isinstance(row, str) and "@row" in row:
        return row.replace("@rows", str(count)).replace("@row", str(number))
    return row


def world_values(value, folder, now_ms):
    if isinstance(value, dict) and "@rows" in value:
        count = int(value["@rows"])
        row = world_values(value.get("row", {}), folder, now_ms)
        return [world_rows(row, number, count) for number in range(1, count + 1)]
    if isinstance(value, dict):
        return {key: world_values(item, folder, now_ms) for key, item in value.items()}
    if isinstance(value, str) and value.startswith("@text:"):
        length, _, words = value[6:].partition(":")
        words = words or "x"
        return (words * (int(length) // len(words) + 1))[:int(length)]
    if isinstance(value, list):
        # Rows made in a list stand among its other elements.
        made = []
        for item in value:
            if isinstance(item, dict) and "@rows" in item:
                made.extend(world_values(item, folder, now_ms))
            else:
                made.append(world_values(item, folder, now_ms))
        return made
    if isinstance(value, str) and value.startswith("@seconds") and len(value) > 8:
        return now_ms // 1000 + int(float(value[8:]))
    if isinstance(value, str) and value.startswith("@now") and len(value) > 4:
        return now_ms + int(float(value[4:]) * 1000)
    if isinstance(value, str) and value.startswith("@file:"):
        with open(os.path.join(folder, value[6:]), encoding="utf-8") as text:
            return json.dumps(json.load(text), separators=(",", ":"))
    return value


class World:
    def __init__(self, path, now_ms=None, record_file=None):
        self.record_file = record_file
        folder = os.path.dirname(os.path.abspath(path))
        with open(path, encoding="utf-8") as world_file:
            self.state = world_values(json.load(world_file), folder,
                                      int(time.time() * 1000) if now_ms is None else now_ms)
        self.files = {}
        for kind in ("dataFiles", "downloads"):
            for name, relative in self.state.get(kind, {}).items():
                with open(os.path.join(folder, relative), "rb") as data:
                    self.files[(kind, name)] = data.read()
        self.lock = threading.Lock()
        self.record = copy.deepcopy(self.state.get("playerRecord", {}))
        self.record.setdefault("RivoriId", self.state.get("playerId", ""))
        self.record.setdefault("StutsRub", self.state.get("token", ""))
        self.signed_in = self.signing_in = self.profile_asked = False

    def write_record(self):
        if not self.record_file:
            return
        with open(self.record_file + ".tmp", "w", encoding="utf-8") as out:
            json.dump(self.record, out)
        os.replace(self.record_file + ".tmp", self.record_file)

    @staticmethod
    def digest(data):
        return hashlib.md5(data).hexdigest()

    def answer(self, method, path, body, port):
        """(status, headers, body bytes) for one request."""
        path = path.split("?")[0]
        if path == "/servers/get":
            return 200, {}, json.dumps({"url": "127.0.0.1:%d" % port, "country": "SE"}).encode("utf-8")
        if path.endswith("/v1/narc/process"):
            with self.lock:
                answer = self.batch(body).encode("utf-8")
                self.write_record()
                return 200, {}, answer
        if path.endswith("/get-asset-index.do"):
            assets = [{"name": name, "size": len(data), "version": 1, "checksum": self.digest(data),
                       "servingUrl": "https://127.0.0.1:%d/files/%s" % (port, name)}
                      for (kind, name), data in sorted(self.files.items()) if kind == "downloads"]
            return 200, {}, json.dumps({"status": "SUCCESS", "assets": assets}).encode("utf-8")
        if path.startswith("/files/") and ("downloads", path[7:]) in self.files:
            return 200, {}, self.files[("downloads", path[7:])]
        return 404, {}, b""

    def batch(self, request_body):
        try:
            batch = json.loads(request_body.decode("utf-8"))
        except ValueError:
            batch = {}
        if not isinstance(batch, dict):
            batch = {}
        answered = []
        self.profile_asked = self.signing_in = False
        player = str(batch.get("rivoriId", ""))
        for command in batch.get("commands", []) if isinstance(batch.get("commands"), list) else []:
            if not isinstance(command, dict):
                continue
            obj = command.get("obj") if isinstance(command.get("obj"), dict) else {}
            # The world's player is known by its id: its record is kept whoever signed it in.
            if player == self.state.get("playerId"):
                self.keep_record(command.get("cmd"), obj)
            entry = self.command(command.get("cmd"), obj, player)
            if entry is not None:
                answered.append(with_entry_id(entry, command))
        # The game's clock follows the server's.
        answer = {"result": "SUCCESS", "serverTime": int(time.time() * 1000), "commands": answered}
        if self.signing_in or (self.signed_in and self.profile_asked and player == self.state.get("playerId")):
            answer["playerProfile"] = self.record
        elif self.signed_in and player == self.state.get("playerId") and isinstance(batch.get("hash"), str) \
                and self.summary(batch["hash"]) != batch["hash"]:
            answer["hash"] = self.summary(batch["hash"])
        return json.dumps(answer)

    # ---- The player's record --------------------------------------------------------------------
    # "playerRecord": the record the server keeps of the world's player. A client that holds
    # another player id is signed in as the world's player (validateGenerateRivoriId): the batch's
    # answer carries the whole record as "playerProfile". The world keeps its copy in step with
    # every record command of a batch that names the world's player (updatePlayerBase's deltas and
    # absolute values, the unlocks, the helper inventory, the goals, the lifetime and best-game
    # figures, the spender data, the weekly data, the avatar, the spins a bonus-board spin uses),
    # lists each one it applied in its answer, and adds what it decides itself: the trophies of a
    # battle, the bonus board's free spins. Each answer's "hash", sent to a signed-in client of the
    # world's player while a figure the world keeps differs from its summary (the coins, spins, XP,
    # helper entries and uses, games played or trophies: another install of the same player
    # changed them, or the world itself did), is the client's summary with the world's figures in
    # their places, so that the client asks for the profile (getPlayerProfile) and is given the
    # record; while they agree nothing is replaced. A client that has never been signed in here
    # keeps its own record: the world sends it no hash and no record.

    # The record commands: each is applied to the copy once, and listed in the answer as the game
    # server lists every command it applied, so that the client never sends it again. The keyed
    # lists (helper inventory, goals, lifetime helper uses) change the entry of each id, made when
    # it is new (a goal's as the game makes its own: under way, state 2, until a state is sent);
    # the groups change their fields.
    RECORD_COMMANDS = ("updatePlayerBase", "updatePlayerUnlocks", "updatePlayerHelperInventory", "updateGoalData",
                       "updateLifetime", "updateLifetimeHelpers", "updateBestGame", "updateSpenderData",
                       "updateWeeklyData", "updateAvatarInfo", "updateOfflineLeaderboardCharacter")
    GROUPS = {"updateLifetime": ("GameStats", "Lifetime"), "updateBestGame": ("GameStats", "BestStat"),
              "updateSpenderData": ("SpenderData",)}
    KEYED = {"updatePlayerHelperInventory": (("HelperInventory",), "HelperInventory"),
             "updateGoalData": (("GoalData",), "GoalData"),
             "updateLifetimeHelpers": (("GameStats", "Lifetime", "Helpers"), "Helpers")}
    NEW_ENTRY = {"updateGoalData": {"State": 2}}

    def record_group(self, path):
        group = self.record
        for key in path[:-1]:
            group = group.setdefault(key, {}) if isinstance(group.get(key, {}), dict) else {}
        return group, path[-1]

    def keep_record(self, name, obj):
        record = self.record
        if name == "updatePlayerBase":
            for key, value in obj.items():
                if key in ("LevelData", "SinglePlayerGame", "DailyChallengeData") and isinstance(value, dict):
                    group = record.setdefault(key, {})
                    for inner, field in value.items():
                        self.apply_field(group, inner, field)
                else:
                    self.apply_field(record, key, value)
        elif name in self.GROUPS:
            parent, last = self.record_group(self.GROUPS[name])
            group = parent.setdefault(last, {})
            for key, field in obj.items():
                self.apply_field(group, key, field)
        elif name in self.KEYED:
            path, member = self.KEYED[name]
            parent, last = self.record_group(path)
            entries = parent.setdefault(last, [])
            for change in obj.get(member, []) if isinstance(obj.get(member), list) else []:
                if not isinstance(change, dict) or not isinstance(change.get("Id"), int):
                    continue
                held = [e for e in entries if isinstance(e, dict) and e.get("Id") == change["Id"]]
                entry = held[0] if held else dict({"Id": change["Id"]}, **self.NEW_ENTRY.get(name, {}))
                if not held:
                    entries.append(entry)
                for key, field in change.items():
                    if key != "Id":
                        self.apply_field(entry, key, field)
        elif name == "updateWeeklyData":
            users = obj.get("POWUserIds")
            if isinstance(users, list):
                weekly = record.setdefault("WeeklyData", {})
                kept = weekly.setdefault("POWUserIds", [])
                for user in users:
                    if isinstance(user, dict) and user not in kept:
                        kept.append(user)
        elif name == "updateAvatarInfo":
            if isinstance(obj.get("AvatarName"), str) and obj["AvatarName"]:
                record["AvatarName"] = obj["AvatarName"]
            if isinstance(obj.get("AvatarIconId"), int) and obj["AvatarIconId"] != 0:
                record["AvatarIconId"] = obj["AvatarIconId"]
        elif name == "useSpin":
            # A spin used: one fewer of the record's spins, the board's squares as the client has them.
            for key in ("BonusSquares", "UpgradedBonusSquares", "SpinsInStreak"):
                self.apply_field(record, key, obj.get(key))
            used = obj.get("usedSpins")
            if isinstance(used, dict) and isinstance(used.get("value"), int):
                record["Spins"] = max(0, int(record.get("Spins", 0)) + used["value"])
        elif name == "updatePlayerUnlocks":
            unlocks = record.setdefault("Unlocks", [])
            for entry in obj.get("Unlocks", []):
                unlock = entry.get("Id") if isinstance(entry, dict) else None
                if not isinstance(unlock, int) or unlock == 0:
                    continue
                held = [u for u in unlocks if isinstance(u, dict) and u.get("Id") == abs(unlock)]
                if unlock > 0 and not held:
                    unlocks.append({"Id": unlock})
                elif unlock < 0:
                    for u in held:
                        unlocks.remove(u)

    @staticmethod
    def apply_field(target, key, field):
        if not isinstance(field, dict) or not isinstance(field.get("value"), int):
            return
        if field.get("type") == "abs" and key in World.CLAIM_MARKS:
            target[key] = World.CLAIM_MARKS[key](target.get(key), field["value"])
        elif field.get("type") == "delta":
            target[key] = int(target.get(key, 0)) + field["value"]
        elif field.get("type") == "abs":
            target[key] = field["value"]

    # The board's squares still open (a bit each, the first 25; none set: the board's "all
    # claimed" mark; 0: a fresh board) and those upgraded are marks of what was claimed on the
    # board the world keeps: a claim made on any install stays claimed, whatever mask an install
    # with an older copy sends whole. A square is open while every copy holds it open, and
    # upgraded once any copy upgraded it; a new board (ensure_board) starts them afresh.
    SQUARE_BITS = (1 << 25) - 1
    CLAIMED_BOARD_MARK = 1 << 30

    @staticmethod
    def open_squares(held, sent):
        held = held if isinstance(held, int) and held != 0 else World.FRESH_BOARD
        sent = sent if sent != 0 else World.FRESH_BOARD
        both = held & sent
        return both if both & World.SQUARE_BITS else World.CLAIMED_BOARD_MARK

    @staticmethod
    def upgraded_squares(held, sent):
        return (held if isinstance(held, int) else 0) | sent

    CLAIM_MARKS = {"BonusSquares": lambda held, sent: World.open_squares(held, sent),
                   "UpgradedBonusSquares": lambda held, sent: World.upgraded_squares(held, sent)}

    def summary(self, client_summary):
        """The client's summary with the figures the world keeps of its player in their places:
        coins, spins, XP, the helper inventory's entries and their uses, the games played and
        the trophies (the other figures and the previous tier's text stay the client's)."""
        parts = client_summary.split(".", 12)
        if len(parts) != 13:
            return client_summary
        record = self.record
        number = lambda value: int(value) if isinstance(value, int) else 0
        inventory = [entry for entry in record.get("HelperInventory", []) if isinstance(entry, dict)] \
            if isinstance(record.get("HelperInventory"), list) else []
        lifetime = record.get("GameStats", {}).get("Lifetime", {}) if isinstance(record.get("GameStats"), dict) else {}
        kept = {0: record.get("Coins"), 1: record.get("Spins"), 2: record.get("XP"),
                6: lifetime.get("NumGames") if isinstance(lifetime, dict) else None, 11: record.get("Trophies")}
        if isinstance(record.get("HelperInventory"), list):
            kept.update({3: len(inventory), 4: sum(number(entry.get("Quantity")) for entry in inventory)})
        # A figure the record does not hold is the client's: the record it is given keeps the
        # client's own there.
        for place, value in kept.items():
            if isinstance(value, int):
                parts[place] = str(value)
        return ".".join(parts)

    def battle_trophies(self, battle, result):
        """The trophies a decided battle moves the player's record by: its reward of the result,
        none for a rematch or a friend battle; never below none in all."""
        if not self.signed_in or battle.get("rematch") or battle.get("friend"):
            return
        rewards = battle.get("myBattleRecord", {}).get("rewards", {})
        kind = {"WIN": "win", "LOSS": "loss", "DRAW": "draw"}.get(result)
        items = rewards.get(kind, {}).get("items", []) if kind and isinstance(rewards.get(kind), dict) else []
        change = sum(i.get("value", 0) for i in items if isinstance(i, dict) and i.get("type") == "TROPHIES"
                     and isinstance(i.get("value"), int))
        self.record["Trophies"] = max(0, int(self.record.get("Trophies", 0)) + change)

    def command(self, name, obj, player):
        state = self.state
        self.known = player == state.get("playerId")
        ok = lambda answer: {"cmd": name, "obj": answer, "result": "SUCCESS"}
        battles = state.setdefault("battles", {})
        if name in ("getCurrentBattles", "getHistoryBattles", "getBattleLeaderBoard", "getBattleTiersTopPlayers",
                    "reInitiateBattle", "filterFriendsPlayingBattles"):
            answer = json.loads(battle_server_answer(json.dumps({"commands": [{"cmd": name, "obj": obj}]}).encode("utf-8"), battles))
            return answer["commands"][0] if answer["commands"] else None
        if name == "updateBattle":
            if obj.get("rematch") and obj.get("updateBattleType") == "INITIATE_BATTLE":
                # A rematch the player has played: the server makes the battle against the same
                # opponent, whose recorded game it holds, and decides it as any other.
                obj = dict(obj, battleId=self.rematch_battle(obj, battles))
            entry = battle_update_answer(obj, battles)
            decided = entry.get("obj", {}).get("myBattleRecord", {}).get("battleResult")
            if decided:
                # Decided once: the battle leaves the running list for the history.
                for battle in list(battles.get("currentBattles", [])):
                    if battle.get("battleId") == obj.get("battleId"):
                        self.battle_trophies(battle, decided)
                        if self.signed_in:
                            entry["obj"]["myBattleRecord"]["trophies"] = self.record["Trophies"]
                        battles["currentBattles"].remove(battle)
                        ended = copy.deepcopy(battle)
                        ended["myBattleRecord"].update(entry["obj"]["myBattleRecord"])
                        ended["myBattleRecord"]["battleAction"] = "RESULT"
                        ended["oppBattleRecord"].update(entry["obj"]["oppBattleRecord"])
                        battles.setdefault("historyBattles", []).insert(0, ended)
            return entry
        if name == "amendBattleQuest":
            # The battle quest's progress as the game counted it (the request wraps each opponent's
            # id in an object): the next battle list carries it back, so that a won battle counts.
            ids = obj.get("uniqueOppIds", [])
            opponents = [o.get("id") for o in ids if isinstance(o, dict) and isinstance(o.get("id"), str)] \
                if isinstance(ids, list) else []
            if isinstance(obj.get("id"), int) and isinstance(obj.get("status"), int):
                battles["battleQuest"] = {"questId": obj["id"], "status": obj["status"], "uniqueOppIds": opponents}
            return ok({})
        if name == "refundInterruptedGame":
            # A game the player left: the world gives back what its stake lists, once per serial
            # (a copy of the request sent again is refused), and leaves its record to the game's
            # own record commands, which carry what the game credits.
            serial = obj.get("refundSerial")
            paid = state.setdefault("refundsPaid", [])
            if not isinstance(serial, int) or serial in paid:
                return {"cmd": name, "result": "FAILURE"}
            paid.append(serial)
            amount = lambda key: obj[key] if isinstance(obj.get(key), int) and obj[key] > 0 else 0
            helpers = [h for h in obj.get("helpers", []) if isinstance(h, int) and h != -1] \
                if isinstance(obj.get("helpers"), list) else []
            return ok({"coins": amount("coins"), "energy": amount("energy"), "tickets": amount("tickets"),
                       "goldRushGames": 1 if obj.get("refundType") == 4 else 0, "helpers": helpers})
        if name == "validateGenerateRivoriId":
            # The world has one player: a client that holds another id is given the world's.
            if player == state.get("playerId"):
                return ok({})
            if "playerRecord" in state:
                # Signed in as the world's player: the batch's answer brings the record.
                self.signed_in = self.signing_in = True
                self.ensure_board()
            return {"cmd": name, "obj": {"rivoriId": state.get("playerId"), "stutsRub": state.get("token")}, "result": "WARNING"}
        if name == "updateSinglePlayerLeaderboard":
            # The weekly board's figures the game keeps on the server (its seed, the highest rank
            # whose coins it claimed, and each game's score, of which the week keeps the best):
            # the next board answered carries them, as the server keeps them, so that a reward
            # claimed once is not offered again after a restart.
            board = state.get("commands", {}).get("getSinglePlayerLeaderboard")
            if self.known and isinstance(board, dict):
                current = board.setdefault("currentSPLBScore", {})
                if isinstance(current, dict):
                    best = current.get("Score", 0)
                    for key in ("Seed", "Score", "MaxRankClaimed"):
                        self.apply_field(current, key, obj.get(key))
                    if isinstance(best, int) and best > current.get("Score", 0):
                        current["Score"] = best
            return ok({})
        if name in ("boardReset", "awardFreeSpin", "useSpin"):
            return ok(self.bonus_board(name))
        if name in self.RECORD_COMMANDS:
            return ok({})
        if name == "getAllTournaments" and "tournaments" in state:
            return ok(state["tournaments"])
        if name in ("getTopTournamentDetails", "getTournamentDetails"):
            standings = state.get("standings", {}).get(str(obj.get("tournamentId")))
            return ok(standings) if standings is not None else None
        if name == "updateTournament":
            return ok(self.tournament_update(obj, player))
        if name == "getPlayerProfile":
            self.profile_asked = True
            return ok({})
        if name == "linkFacebookId":
            # The social account is tied to the world's player, whose record keeps it as the game
            # keeps it in its own: another install that signs in to that account is that player.
            if self.known:
                for key, field in (("FacebookId", "socialNetworkId"), ("Username", "username"), ("DisplayName", "displayName")):
                    if isinstance(obj.get(field), str):
                        self.record[key] = obj[field]
            return ok({})
        if name == "getDailyChallenge":
            now_ms = int(time.time() * 1000)
            for challenge in state.get("dailyChallenges", []):
                if challenge.get("endDate", 0) > now_ms:
                    return ok(challenge)
            return None
        if name == "getMessages":
            return ok({"contents": {"messages": state.get("inbox", [])}})
        if name in ("deleteMessages", "readMessages"):
            ids = [message.get("Id") for message in obj.get("messages", []) if isinstance(message, dict)]
            for message in list(state.get("inbox", [])):
                if message.get("Id") in ids:
                    if name == "deleteMessages":
                        state["inbox"].remove(message)
                    else:
                        message["isRead"] = True
            return ok({"messages": [{"Id": i} for i in ids]})
        if name == "checkFileVersions":
            held = {str(f.get("name")): f.get("hash") for f in obj.get("files", []) if isinstance(f, dict)}
            files = []
            for (kind, file_name), data in sorted(self.files.items()):
                if kind == "dataFiles" and file_name in held and held[file_name] != self.digest(data):
                    files.append({"name": file_name, "contents": data.decode("utf-8"), "hash": self.digest(data)})
            return ok({"files": files})
        if name in state.get("commands", {}):
            return ok(state["commands"][name])
        return None

    def rematch_battle(self, obj, battles):
        """The id of a new running battle against the opponent the rematch names, with the rewards
        and the recorded game of the player's last battle against them; none for an unknown one."""
        theirs = obj.get("oppBattleRecord", {}) if isinstance(obj.get("oppBattleRecord"), dict) else {}
        for battle in battles.get("currentBattles", []) + battles.get("historyBattles", []):
            if isinstance(battle, dict) and battle.get("oppBattleRecord", {}).get("rivoriId") == theirs.get("rivoriId"):
                break
        else:
            return None
        count = battles["rematches"] = battles.get("rematches", 0) + 1
        fresh = copy.deepcopy(battle)
        fresh["battleId"] = "%s-rematch-%d" % (battle.get("battleId"), count)
        fresh["rematch"] = True
        fresh["myBattleRecord"]["rewards"] = without_trophies(fresh["myBattleRecord"].get("rewards", {}))
        for side in ("myBattleRecord", "oppBattleRecord"):
            for key in ("battleResult", "battleAction"):
                fresh[side].pop(key, None)
        fresh["myBattleRecord"].pop("score", None)
        battles.setdefault("currentBattles", []).append(fresh)
        return fresh["battleId"]

    # A fresh board: every square unclaimed.
    FRESH_BOARD = 0x7fffffff

    def ensure_board(self, known=True):
        """A board for the player when none runs (the first sign-in, or the last board's time has
        passed): the squares fresh and the next reset "boardSeconds" away. The world's player's
        record carries the board's times, as the server keeps them, so that every install signed
        in as that player holds the same board and none resets it early."""
        bonus = self.state.setdefault("bonus", {})
        now_ms = int(time.time() * 1000)
        if now_ms >= bonus.get("nextReset", 0):
            bonus["nextReset"] = now_ms + int(bonus.get("boardSeconds", 86400)) * 1000
            if known:
                self.record.update({"BonusSquares": self.FRESH_BOARD, "UpgradedBonusSquares": 0, "SpinsInStreak": 0})
        if known:
            self.record["NextBoardResetTime"] = bonus["nextReset"]
            self.record["NextFreeSpinTime"] = bonus.get("nextFreeSpin", 0)

    def bonus_board(self, name):
        """The player's board times and spins: a reset starts a board that lasts "boardSeconds",
        a free spin is given when its time has come and the next one is "freeSpinSeconds" later,
        a spin used is one fewer (never below none). The spins are the world's player's record's
        (a spin used has already left it, with its useSpin), counted here for any other player."""
        bonus = self.state.setdefault("bonus", {})
        known = getattr(self, "known", False)
        spins = self.record if known else bonus
        key = "Spins" if known else "spins"
        now_ms = int(time.time() * 1000)
        if name == "boardReset":
            # The board is the server's: one still running is not reset by a client that asks
            # early (a second install without its time), which is given the board as it stands.
            self.ensure_board(known)
            answer = {"NextBoardResetTime": bonus["nextReset"]}
            if known:
                answer["BonusSquares"] = int(self.record.get("BonusSquares", 0))
            return answer
        if name == "awardFreeSpin":
            if now_ms >= bonus.get("nextFreeSpin", 0):
                spins[key] = int(spins.get(key, 0)) + int(bonus.get("freeSpins", 1))
                bonus["nextFreeSpin"] = now_ms + int(bonus.get("freeSpinSeconds", 14400)) * 1000
            if known:
                self.record["NextFreeSpinTime"] = bonus["nextFreeSpin"]
            return {"spins": int(spins.get(key, 0)), "NextFreeSpinTime": bonus["nextFreeSpin"]}
        if not known:
            bonus["spins"] = max(0, bonus.get("spins", 0) - 1)
        return {"spins": int(spins.get(key, 0))}

    def tournament_update(self, obj, player):
        tournament = str(obj.get("tournamentId"))
        listing = self.state.setdefault("tournaments", {})
        records = listing.setdefault("playerTournaments", [])
        if obj.get("completed"):
            # The prize of an ended tournament is taken: the world lists it no more.
            listing["tournaments"] = [t for t in listing.get("tournaments", []) if str(t.get("id")) != tournament]
            listing["playerTournaments"] = [r for r in records if str(r.get("tournamentId")) != tournament]
            return {"tournamentId": obj.get("tournamentId")}
        value = obj.get("value")
        standings = self.state.setdefault("standings", {}).setdefault(tournament, {"totalPlayers": 0, "standings": []})
        me = player if player and player != "0" else self.state.get("playerId", "")
        rows = [row for row in standings["standings"] if row.get("rivoriId") != me]
        mine = [row for row in standings["standings"] if row.get("rivoriId") == me]
        row = mine[0] if mine else {"rivoriId": me, "avatarName": self.state.get("playerName", "You"), "value": -1}
        if isinstance(value, int) and value > row.get("value", -1):
            row["value"] = value
        rows.append(row)
        rows.sort(key=lambda r: -r.get("value", 0))
        for place, ranked in enumerate(rows, 1):
            ranked["standing"] = place
        standings["standings"] = rows
        standings["totalPlayers"] = max(standings.get("totalPlayers", 0), len(rows))
        # The player's record of the tournament, as the tournaments' list gives it.
        record = {"tournamentId": obj.get("tournamentId"), "standing": row["standing"], "value": row["value"],
                  "totalPlayers": standings["totalPlayers"]}
        listing["playerTournaments"] = [r for r in records if str(r.get("tournamentId")) != tournament] + [record]
        return {"tournamentId": obj.get("tournamentId"), "standing": row["standing"], "value": row["value"]}


def main():
    parser = argparse.ArgumentParser()
    for name in ("--log", "--port-file", "--cert", "--key"):
        parser.add_argument(name, required=True)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--answers")
    source.add_argument("--world")
    parser.add_argument("--release")
    parser.add_argument("--answered")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--record")
    args = parser.parse_args()
    answers = []
    world = World(args.world, record_file=args.record) if args.world else None
    if world:
        world.write_record()
    if args.answers:
        with open(args.answers, encoding="utf-8") as answers_file:
            answers = json.load(answers_file)
    lock = threading.Lock()
    served = [0]
    used = set()
    # The answer index each request id was first given.
    first_of_id = {}
    body_of_id = {}

    def pick(path):
        for i, answer in enumerate(answers):
            if i not in used and answer.get("path") == path:
                return i
        while served[0] < len(answers) and (served[0] in used or "path" in answers[served[0]]):
            served[0] += 1
        served[0] += 1
        return served[0] - 1

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            # The TLS handshake runs here, in the connection's own thread (see the listening
            # socket below); one that fails ends this connection alone, with a line in the log.
            self.shaken = False
            try:
                self.request.do_handshake()
                self.shaken = True
            except (OSError, ValueError) as error:
                print("handshake with %s:%d failed: %s" % (self.client_address[0], self.client_address[1], error),
                      file=sys.stderr, flush=True)
            super().setup()

        def handle(self):
            if self.shaken:
                super().handle()

        def log_message(self, *unused):
            pass

        def handle_any(self):
            try:
                self.answer_request()
            finally:
                if args.answered:
                    with lock:
                        with open(args.answered, "a", encoding="utf-8") as answered:
                            answered.write(self.path + "\n")

        def answer_request(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            body = self.rfile.read(length) if length > 0 else b""
            request_id = self.headers.get("RequestId")
            if world:
                self.answer_from_world(body, request_id)
                return
            with lock:
                repeat = request_id is not None and request_id in first_of_id
                if repeat:
                    index = first_of_id[request_id]
                else:
                    index = pick(self.path.split("?")[0])
                    used.add(index)
                    if request_id is not None:
                        first_of_id[request_id] = index
                with open(args.log, "a", encoding="utf-8") as log:
                    log.write(json.dumps({"method": self.command, "path": self.path,
                                          "headers": {k: v for k, v in self.headers.items()},
                                          "body": body.decode("utf-8", "replace"),
                                          "applied": not repeat}) + "\n")
            answer = answers[index] if index < len(answers) else {"status": 404, "body": ""}
            if repeat:
                answer = {key: answer[key] for key in ("status", "headers", "body", "port_marker") if key in answer}
            time.sleep(float(answer.get("delay", 0)))
            if answer.get("hold"):
                while not (args.release and os.path.exists(args.release)):
                    time.sleep(0.005)
            if answer.get("garble"):
                self.wfile.write(b"\x00\x01garbled\r\n\r\n")
                self.close_connection = True
                return
            body_text = answer.get("body", "")
            if "commands" in answer:
                body_text = game_server_answer(body, answer["commands"])
            if "battles" in answer:
                body_text = battle_server_answer(body, answer["battles"])
            # A repeat gets the body its first request was given, as the game server answers a
            # batch it has applied; the body is kept once made, before it is sent, so that a
            # first answer the client never read (its time-out, a cancel) is replayed the same.
            with lock:
                if repeat and request_id in body_of_id:
                    body_text = body_of_id[request_id]
                elif request_id is not None and not repeat:
                    body_of_id[request_id] = body_text
            headers = dict(answer.get("headers", {}))
            marker = answer.get("port_marker")
            if marker:
                port = str(self.server.server_address[1])
                body_text = body_text.replace(marker, port)
                headers = {k: v.replace(marker, port) for k, v in headers.items()}
            payload = body_text.encode("utf-8") * int(answer.get("repeat", 1))
            if "body_base64" in answer:
                payload = base64.b64decode(answer["body_base64"])
            chunked = bool(answer.get("chunked"))
            if answer.get("drip_head") is not None:
                head = ("HTTP/1.1 %d Dripping\r\n" % int(answer.get("status", 200))).encode("ascii")
                for name, value in headers.items():
                    head += ("%s: %s\r\n" % (name, value)).encode("latin-1")
                head += b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(payload)
                try:
                    for start in range(len(head)):
                        self.wfile.write(head[start:start + 1])
                        self.wfile.flush()
                        time.sleep(float(answer["drip_head"]))
                    self.wfile.write(payload)
                except OSError:
                    pass
                self.close_connection = True
                return
            try:
                self.send_response(int(answer.get("status", 200)))
                for name, value in headers.items():
                    self.send_header(name, value)
                if chunked:
                    self.send_header("Transfer-Encoding", "chunked")
                else:
                    self.send_header("Content-Length", str(len(payload)))
                self.send_header("Connection", "close")
                self.end_headers()
                if self.command == "HEAD":
                    pass
                elif chunked:
                    size = max(1, int(answer.get("chunk_size", 65536)))
                    for start in range(0, len(payload), size):
                        piece = payload[start:start + size]
                        self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                        if answer.get("chunk_pause"):
                            self.wfile.flush()
                            time.sleep(float(answer["chunk_pause"]))
                    self.wfile.write(b"0\r\n\r\n")
                elif answer.get("drip") is not None:
                    for start in range(len(payload)):
                        self.wfile.write(payload[start:start + 1])
                        self.wfile.flush()
                        time.sleep(float(answer["drip"]))
                elif answer.get("cut"):
                    self.wfile.write(payload[: len(payload) // 2])
                else:
                    self.wfile.write(payload)
            except OSError:
                pass  # the client stopped reading (an answer it refused, a time-out or a cancel)
            self.close_connection = True

        def answer_from_world(self, body, request_id):
            # A batch sent again under its request id is answered as it was, never applied twice.
            with lock:
                repeat = request_id is not None and request_id in body_of_id
                if repeat:
                    status, headers, payload = body_of_id[request_id]
                else:
                    status, headers, payload = world.answer(self.command, self.path, body, self.server.server_address[1])
                    if request_id is not None:
                        body_of_id[request_id] = (status, headers, payload)
                with open(args.log, "a", encoding="utf-8") as log:
                    log.write(json.dumps({"method": self.command, "path": self.path,
                                          "headers": {k: v for k, v in self.headers.items()},
                                          "body": body.decode("utf-8", "replace"),
                                          "applied": not repeat}) + "\n")
            try:
                self.send_response(status)
                for name, value in headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(payload)))
                self.send_header("Connection", "close")
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(payload)
            except OSError:
                pass
            self.close_connection = True

        do_GET = handle_any
        do_POST = handle_any
        do_HEAD = handle_any
        do_PUT = handle_any
        do_DELETE = handle_any

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    # Each connection's handshake is its own thread's, never the accepting loop's: there a client
    # that connected and sent nothing yet (one starved of the processor on a loaded machine, or
    # one that never will) held every later connection unanswered for as long as it stayed, and
    # the game waited on its requests until its tests' bounds.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    signal.signal(signal.SIGTERM, lambda *unused: sys.exit(0))
    with open(args.port_file + ".tmp", "w", encoding="utf-8") as port_file:
        port_file.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
