import { create } from 'zustand'

/** A failed update of the guide, as the TV Guide dialog says it. */
export interface GuideNotice {
  /** Why, as shown to the user. */
  reason: string
  /** When the guide still shown was stored; undefined when no guide is stored. */
  shownSince: number | undefined
}

export const useGuideNotice = create<{ notice: GuideNotice | null }>(() => ({ notice: null }))
