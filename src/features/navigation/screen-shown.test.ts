import { describe, expect, it } from 'vitest'
import { afterScreenShown, screenCommitted } from './screen-shown'
import { showScreen } from './store'

const settled = async (promise: Promise<void>) => {
  let done = false
  void promise.then(() => (done = true))
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 20))
  return done
}

describe('afterScreenShown', () => {
  it('waits for the screen navigated to, or for a navigation back to the one shown', async () => {
    showScreen('home')
    screenCommitted('home')
    expect(await settled(afterScreenShown())).toBe(true)

    showScreen('live-tv')
    const toLiveTv = afterScreenShown()
    screenCommitted('home')
    expect(await settled(toLiveTv)).toBe(false)
    screenCommitted('live-tv')
    expect(await settled(toLiveTv)).toBe(true)

    showScreen('settings')
    const toSettings = afterScreenShown()
    showScreen('live-tv')
    screenCommitted('live-tv')
    expect(await settled(toSettings)).toBe(true)
  })

  it('does not wait where no screen view is mounted', async () => {
    showScreen('settings')
    screenCommitted(undefined)
    expect(await settled(afterScreenShown())).toBe(true)
  })
})
