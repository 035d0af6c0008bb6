import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { keepPauses } from './pause-keeper'

const { prototype } = HTMLMediaElement
let paused = true

beforeEach(() => {
  paused = true
  vi.spyOn(prototype, 'paused', 'get').mockImplementation(() => paused)
  vi.spyOn(prototype, 'pause').mockImplementation(() => (paused = true))
  vi.spyOn(prototype, 'play').mockImplementation(() => ((paused = false), Promise.resolve()))
})
afterEach(() => vi.restoreAllMocks())

// The media player playing on its own, as WebKit's does when a seek ends after a pause.
const playsOnItsOwn = (media: HTMLMediaElement) => {
  paused = false
  media.dispatchEvent(new Event('play'))
}

it("pauses again a play that follows the page's pause without a play of the page, until undone", () => {
  const media = document.createElement('video')
  const undo = keepPauses(media)
  void media.play()
  playsOnItsOwn(media)
  expect(media.paused).toBe(false)
  media.pause()
  playsOnItsOwn(media)
  expect(media.paused).toBe(true)
  void media.play()
  expect(media.paused).toBe(false)
  media.pause()
  undo()
  playsOnItsOwn(media)
  expect(media.paused).toBe(false)
  expect(Object.hasOwn(media, 'pause') || Object.hasOwn(media, 'play')).toBe(false)
})
