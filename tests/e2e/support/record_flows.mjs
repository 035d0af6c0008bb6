// Recording a live channel from the player, written once over the driver of ui_driver.mjs so
// that Chromium and the real window run the very same steps: record from Live TV, stop from the
// Recordings screen, play the file, delete it. The live stream is ffmpeg's, still being written.
import assert from 'node:assert/strict'
import { statSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, test } from 'node:test'
import { setTimeout as sleep } from 'node:timers/promises'
import { backHome, load, openPlaylists, reloadPage } from './app_flows.mjs'
import { flowSession } from './flow_session.mjs'
import { deleteJob, jobAction, jobFiles, jobFolder, jobStatus } from './job_rows.mjs'
import { scratchFolder } from './paths.mjs'
import { playsPast } from './player_flows.mjs'
import { makeTestMedia } from './test_media.mjs'
import { ui } from './ui_driver.mjs'

const CHANNEL = 'Alpha Live'
const recordings = (dataHome) => jobFiles(dataHome, 'recordings')
const sizeOf = (dataHome, name) => statSync(join(jobFolder(dataHome, 'recordings'), name)).size

/** Polls `read` until `check` holds on its value (up to `timeout` ms); returns that value. */
async function waitForValue(read, check, what, timeout = 30_000) {
  let value
  for (const end = Date.now() + timeout; Date.now() < end; await sleep(250)) {
    value = await read()
    if (check(value)) return value
  }
  assert.fail(`${what}: ${JSON.stringify(value)}`)
}

/**
 * Registers the flows in `where` ('chromium' or 'window'); `playsRecording` says whether that
 * engine plays the recorder's MPEG-TS file (else the player shows why it cannot).
 */
export function recordFlowTests(where, name, playsRecording) {
  const media = scratchFolder(`${name}-media`)
  let stopLive = () => {}
  before(async () => {
    stopLive = await makeTestMedia(media.path)
  })
  after(() => {
    stopLive()
    media.remove()
  })
  const current = flowSession(where, name, { mediaDir: media.path })

  test('a live channel records from the player while it plays', async () => {
    const { d, provider, dataHome } = current()
    provider.ctx.playlists['record.m3u'] = `#EXTM3U\n#EXTINF:-1,${CHANNEL}\n${provider.url}/media/live/index.m3u8\n`
    await openPlaylists(d)
    await load(d, `${provider.url}/m3u/record.m3u`)
    await d.waitFor(`//*[@data-testid="now-playing"][normalize-space(.)="${CHANNEL}"]`)
    await playsPast(d, 0.5)
    await d.click(ui.button('Record'))
    await d.waitFor(ui.button('Stop recording'))
    const [file] = await waitForValue(
      () => recordings(dataHome),
      (names) => names.length === 1,
      'a recording file',
    )
    assert.ok(file.startsWith(`${CHANNEL} — `) && file.endsWith('.ts'), file)
    // The stream goes on, and so does the file.
    const first = await waitForValue(
      () => sizeOf(dataHome, file),
      (size) => size > 0,
      'the first segments',
    )
    await waitForValue(
      () => sizeOf(dataHome, file),
      (size) => size > first,
      'later segments',
    )
    await backHome(d)
  })

  test('a reloaded page still shows the recording running while its file grows', async () => {
    const { d, dataHome } = current()
    await reloadPage(d)
    await d.click(ui.buttonStarting('Recordings'))
    await d.waitFor(ui.heading('Recordings'))
    await d.waitFor(`${jobStatus(CHANNEL)}[contains(., "Recording…")]`)
    const [file] = recordings(dataHome)
    const before = sizeOf(dataHome, file)
    await waitForValue(
      () => sizeOf(dataHome, file),
      (size) => size > before,
      'segments after the reload',
    )
    assert.match(await d.text(jobStatus(CHANNEL)), /Recording…/)
    await backHome(d)
  })

  test('the Recordings screen stops the running recording', async () => {
    const { d } = current()
    await d.click(ui.buttonStarting('Recordings'))
    await d.waitFor(ui.heading('Recordings'))
    await d.waitFor(`${jobStatus(CHANNEL)}[contains(., "Recording…")]`)
    await d.click(jobAction('Stop', CHANNEL))
    await d.waitFor(`${jobStatus(CHANNEL)}[contains(., "Stopped")]`)
  })

  test(`the recording ${playsRecording ? 'plays from its file' : 'cannot play here and says so'}`, async () => {
    const { d } = current()
    await d.click(jobAction('Play', CHANNEL))
    await d.waitFor('//video')
    if (playsRecording) await playsPast(d, 0.5)
    else await d.waitFor(`${ui.alert}[starts-with(normalize-space(.), "Playback failed: ")]`)
    await d.click(ui.button('Back'))
    await d.waitFor(ui.heading('Recordings'))
  })

  test('deleting the recording removes its file', async () => {
    const { d, dataHome } = current()
    await deleteJob(d, CHANNEL)
    assert.deepEqual(recordings(dataHome), [])
    await d.waitFor(ui.text('No recordings yet'))
    await backHome(d)
  })
}
