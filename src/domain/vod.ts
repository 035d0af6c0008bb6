import { z } from 'zod'
import { NonEmptyText, UrlText } from './url'

// What a catalogue listing and a detail page say of a film and of a series alike.
const CatalogueEntryShape = z.object({
  id: NonEmptyText,
  name: NonEmptyText,
  poster: z.string().optional(),
  rating: z.number().optional(),
  addedAt: z.number().optional(),
  categoryId: z.string(),
})
const DetailShape = z.object({
  plot: z.string().optional(),
  cast: z.string().optional(),
  director: z.string().optional(),
  genre: z.string().optional(),
  releaseDate: z.string().optional(),
})

export const VodItemSchema = CatalogueEntryShape.extend({ url: UrlText })
export type VodItem = z.output<typeof VodItemSchema>

export const VodDetailSchema = DetailShape.extend({ duration: z.string().optional() })
export type VodDetail = z.output<typeof VodDetailSchema>

export const SeriesItemSchema = CatalogueEntryShape
export type SeriesItem = z.output<typeof SeriesItemSchema>

export const EpisodeSchema = z.object({
  id: NonEmptyText,
  title: z.string(),
  season: z.number(),
  episodeNum: z.number(),
  duration: z.string().optional(),
  poster: z.string().optional(),
  url: UrlText,
})
export type Episode = z.output<typeof EpisodeSchema>

export const SeriesDetailSchema = DetailShape.extend({
  seasons: z.array(z.number()),
  episodesBySeason: z.record(z.string(), z.array(EpisodeSchema)),
})
export type SeriesDetail = z.output<typeof SeriesDetailSchema>

export const CatalogueCategorySchema = z.object({ id: z.string(), name: z.string() })
export type CatalogueCategory = z.output<typeof CatalogueCategorySchema>
