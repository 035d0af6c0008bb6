// Downloads of the fake Xtream account's movies, written once over the driver of ui_driver.mjs
// so that Chromium and the real window run the very same steps: progress on the Downloads
// screen, a cancelled and a broken-off download, playing the finished file, deleting the files.
import assert from 'node:assert/strict'
import { statSync } from 'node:fs'
import { join } from 'node:path'
import { test } from 'node:test'
import { deleteJob, jobAction, jobFiles, jobFolder, jobRow, jobStatus } from './job_rows.mjs'
import { playsPast } from './player_flows.mjs'
import { ui } from './ui_driver.mjs'
import { backHome, reloadPage } from './app_flows.mjs'
import { logIn, openFromHome } from './vod_flows.mjs'

const MOVIE_BYTES = (mediaDir) => statSync(join(mediaDir, 'movie.mp4')).size
const filesIn = (dataHome) => jobFiles(dataHome, 'downloads')
const fileOf = (dataHome, title) => filesIn(dataHome).find((name) => name.startsWith(`${title} — `))

export async function startDownload(d, title) {
  await openFromHome(d, 'Movies', 'Movies')
  await d.fill(ui.field('Search title'), title)
  // Once the search has left the title alone: a click while the grid still rearranges its
  // posters may land on another one.
  const otherMovie = `.//button[starts-with(@aria-label, "Movie ") and @aria-label!="${title}"]`
  await d.click(`//*[@data-testid="poster-grid"][not(${otherMovie})]//button[@aria-label="${title}"]`)
  await d.waitFor(ui.heading(title))
  await d.click(ui.button('Download'))
  await d.waitFor(ui.heading('Downloads'))
  await d.waitFor(jobRow(title))
}

/** The share shown while the download runs, polled until it ends; every value seen, in order. */
async function watchProgress(d, title) {
  const seen = []
  for (let polls = 0; polls < 600; polls++) {
    const status = await d.text(jobStatus(title))
    if (seen.at(-1) !== status) seen.push(status)
    if (!status.startsWith('Downloading')) return seen
    await new Promise((resolve) => setTimeout(resolve, 100))
  }
  throw new Error(`the download of ${title} did not end: ${seen.join(' | ')}`)
}

async function openDownloads(d) {
  await d.click(ui.button('Downloads'))
  await d.waitFor(ui.heading('Downloads'))
}

// A movie whose title a panel cut in the middle of a character: half a surrogate pair is left.
const CUT_MOVIE = 'Movie 1.3'
const CUT_TITLE = `${CUT_MOVIE} \ud83c cut`

function cutTitleOf(catalogue, name) {
  const movie = catalogue.vodStreams.find((candidate) => candidate.name === name)
  movie.name = CUT_TITLE
  catalogue.vodInfo[String(movie.stream_id)].movie_data.name = CUT_TITLE
}

/** A row whose name starts with `start`, and its status line. */
const rowStarting = (start) => `//li[.//span[starts-with(normalize-space(.), "${start}")]]`

/**
 * Registers the flows; `current()` gives the driver, the fake provider (started with `mediaDir`)
 * and the program's data folder once started.
 */
export function downloadFlowTests(current, mediaDir) {
  test('an Xtream Codes account logs in', () => {
    cutTitleOf(current().provider.ctx.xtream.catalogue, CUT_MOVIE)
    return logIn(current().d, current().provider)
  })

  test('a movie downloads with its progress shown while another is cancelled', async () => {
    const { d, provider, dataHome } = current()
    // Slow enough to be watched and to cancel the second one long before it could end.
    provider.ctx.pace.bytesPerSecond = 8 * 1024
    await startDownload(d, 'Movie 1.2')
    await d.waitFor(`${jobRow('Movie 1.2')}//*[@role="progressbar"]`)
    await backHome(d)
    await startDownload(d, 'Movie 1.4')
    await d.click(jobAction('Cancel download of', 'Movie 1.4'))
    await d.waitFor(`${jobStatus('Movie 1.4')}[normalize-space(.)="Cancelled"]`)

    const seen = await watchProgress(d, 'Movie 1.2')
    const shares = seen
      .map((status) => /^Downloading… (\d+)%$/.exec(status)?.[1])
      .filter(Boolean)
      .map(Number)
    assert.ok(
      shares.some((share) => share > 0 && share < 100),
      `a share between 0 and 100 % shows: ${seen.join(' | ')}`,
    )
    assert.deepEqual(
      shares,
      [...shares].sort((a, b) => a - b),
      'the share only grows',
    )
    assert.match(seen.at(-1), /^Downloaded · 1\d\d KB$/)
    assert.equal(
      statSync(join(jobFolder(dataHome, 'downloads'), fileOf(dataHome, 'Movie 1.2'))).size,
      MOVIE_BYTES(mediaDir),
    )
    // The cancelled job leaves no file behind.
    assert.deepEqual(filesIn(dataHome), [fileOf(dataHome, 'Movie 1.2')])
    provider.ctx.pace = {}
  })

  test('the downloaded movie plays from its file', async () => {
    const { d } = current()
    await d.click(jobAction('Play', 'Movie 1.2'))
    await d.waitFor('//video')
    await playsPast(d, 0.5)
    await d.click(ui.button('Back'))
    await d.waitFor(ui.homeTiles)
    await openDownloads(d)
  })

  test('a server that breaks off mid-file leaves an error row whose partial file is deleted', async () => {
    const { d, provider, dataHome } = current()
    provider.ctx.pace.cutAfterBytes = 40 * 1024
    await backHome(d)
    await startDownload(d, 'Movie 2.2')
    await d.waitFor(`${jobRow('Movie 2.2')}//*[@aria-label="Failed"]`)
    provider.ctx.pace = {}
    assert.ok(!(await d.text(jobStatus('Movie 2.2'))).startsWith('Downloading'))
    assert.ok(fileOf(dataHome, 'Movie 2.2'), 'the partial file stays until it is deleted')
    await deleteJob(d, 'Movie 2.2')
    assert.equal(fileOf(dataHome, 'Movie 2.2'), undefined)
  })

  test('a reloaded page follows the download the host still runs, and cancels it', async () => {
    const { d, provider, dataHome } = current()
    provider.ctx.pace.bytesPerSecond = 4 * 1024
    await backHome(d)
    await startDownload(d, 'Movie 2.4')
    await reloadPage(d)
    await openDownloads(d)
    const share = async () => Number(/^Downloading… (\d+)%$/.exec(await d.text(jobStatus('Movie 2.4')))?.[1])
    // The row shows its share again once the host's next progress reaches the reloaded page.
    let first = await share()
    for (let polls = 0; Number.isNaN(first) && polls < 100; polls++) {
      await new Promise((resolve) => setTimeout(resolve, 100))
      first = await share()
    }
    assert.ok(first >= 0 && first < 100, `still downloading after the reload: ${await d.text(jobStatus('Movie 2.4'))}`)
    for (let polls = 0; (await share()) <= first; polls++) {
      assert.ok(polls < 100, 'the progress goes on after the reload')
      await new Promise((resolve) => setTimeout(resolve, 100))
    }
    await d.click(jobAction('Cancel download of', 'Movie 2.4'))
    await d.waitFor(`${jobStatus('Movie 2.4')}[normalize-space(.)="Cancelled"]`)
    provider.ctx.pace = {}
    assert.equal(fileOf(dataHome, 'Movie 2.4'), undefined)
  })

  test('deleting the rows removes their files', async () => {
    const { d, dataHome } = current()
    await deleteJob(d, 'Movie 1.2')
    await deleteJob(d, 'Movie 1.4')
    await deleteJob(d, 'Movie 2.4')
    assert.deepEqual(filesIn(dataHome), [])
    await d.waitFor(ui.text('No downloads yet'))
    await backHome(d)
  })

  test('a title with half a surrogate pair downloads under a name that holds U+FFFD', async () => {
    const { d, dataHome } = current()
    await openFromHome(d, 'Movies', 'Movies')
    await d.fill(ui.field('Search title'), CUT_MOVIE)
    // Once the search has left the title alone, as in startDownload: the grid reuses its tiles.
    const cut = `starts-with(@aria-label, "${CUT_MOVIE} ")`
    const otherMovie = `.//button[starts-with(@aria-label, "Movie ") and not(${cut})]`
    await d.click(`//*[@data-testid="poster-grid"][not(${otherMovie})]//button[${cut}]`)
    await d.click(ui.button('Download'))
    await d.waitFor(ui.heading('Downloads'))
    await d.waitFor(`${rowStarting(CUT_MOVIE)}//span[starts-with(normalize-space(.), "Downloaded")]`, 30_000)
    assert.deepEqual(
      filesIn(dataHome).map((name) => name.split(' — ')[0]),
      [`${CUT_MOVIE} \ufffd cut`],
    )
    await d.click(`${rowStarting(CUT_MOVIE)}//button[starts-with(@aria-label, "Delete ")]`)
    await d.waitFor(ui.text('No downloads yet'))
    await backHome(d)
  })
}
