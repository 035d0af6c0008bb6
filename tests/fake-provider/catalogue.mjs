// A small, provider-shaped catalogue: ids and dates as text where real panels send text.

/** Where posters and covers live unless the server serves them itself. */
const POSTER_HOST = 'https://posters.example.com'
const GENRES = ['News', 'Sports', 'Kids', 'Documentary', 'Music', 'Movies', 'Series', 'Local']

function categories(count, offset) {
  return Array.from({ length: count }, (_, i) => ({
    category_id: String(offset + i + 1),
    category_name: GENRES[i % GENRES.length] + (i >= GENRES.length ? ` ${i + 1}` : ''),
    parent_id: 0,
  }))
}

/** `make(category, categoryIndex, itemIndex)` for `perCategory` items in each category, in order. */
function itemsPerCategory(cats, perCategory, make) {
  return cats.flatMap((cat, c) => Array.from({ length: perCategory }, (_, i) => make(cat, c, i)))
}

function liveStreams(cats, perCategory) {
  return itemsPerCategory(cats, perCategory, (cat, c, i) => {
    const id = (c + 1) * 1000 + i
    return {
      num: id,
      name: `${cat.category_name} ${i + 1}`,
      stream_type: 'live',
      stream_id: id,
      stream_icon: `https://logos.example.com/${id}.png`,
      epg_channel_id: `ch${id}.example`,
      added: String(1700000000 + id),
      tv_archive: i === 0 ? 1 : 0,
      tv_archive_duration: i === 0 ? '7' : 0,
      category_id: cat.category_id,
    }
  })
}

function vodStreams(cats, perCategory, posters) {
  // Ids stay unique when a category holds more than 100 movies.
  const stride = Math.max(100, perCategory)
  return itemsPerCategory(cats, perCategory, (cat, c, i) => {
    const id = 50000 + c * stride + i
    return {
      num: id,
      name: `Movie ${c + 1}.${i + 1}`,
      stream_type: 'movie',
      stream_id: id,
      stream_icon: `${posters}/${id}.jpg`,
      rating: String(5 + (i % 5) / 2),
      rating_5based: 2.5,
      added: String(1710000000 + id),
      category_id: cat.category_id,
      container_extension: i % 2 === 0 ? 'mkv' : 'mp4',
    }
  })
}

function seriesList(cats, perCategory, posters) {
  return itemsPerCategory(cats, perCategory, (cat, c, i) => {
    const id = 70000 + c * 100 + i
    return {
      num: id,
      name: `Series ${c + 1}.${i + 1}`,
      series_id: id,
      cover: `${posters}/s${id}.jpg`,
      rating: '8',
      last_modified: String(1720000000 + id),
      category_id: cat.category_id,
    }
  })
}

function seriesInfo(series, posters) {
  const episodes = {}
  for (const season of [1, 2]) {
    episodes[String(season)] = [1, 2, 3].map((n) => ({
      id: String(series.series_id * 100 + season * 10 + n),
      episode_num: n,
      title: `${series.name} S${season}E${n}`,
      container_extension: 'mp4',
      info: {
        duration: '00:42:00',
        movie_image: `${posters}/e${series.series_id}-${season}-${n}.jpg`,
      },
      season,
    }))
  }
  return {
    seasons: [{ season_number: 1 }, { season_number: 2 }],
    info: {
      name: series.name,
      plot: `About ${series.name}.`,
      cast: 'A, B',
      director: 'C',
      genre: 'Drama',
      releaseDate: '2020-01-01',
    },
    episodes,
  }
}

function vodInfo(movie) {
  return {
    info: {
      plot: `About ${movie.name}.`,
      cast: 'A, B',
      director: 'C',
      genre: 'Drama',
      releasedate: '2021-05-01',
      duration: '01:52:10',
    },
    movie_data: { stream_id: movie.stream_id, name: movie.name, container_extension: movie.container_extension },
  }
}

/**
 * Builds the default catalogue; every part may be replaced through the server options. `posters`:
 * the address that poster and cover names are appended to.
 */
export function buildCatalogue({ categoryCount = 3, perCategory = 4 } = {}, posters = POSTER_HOST) {
  const liveCategories = categories(categoryCount, 0)
  const vodCategories = categories(categoryCount, 100)
  const seriesCategories = categories(categoryCount, 200)
  const series = seriesList(seriesCategories, perCategory, posters)
  const vod = vodStreams(vodCategories, perCategory, posters)
  return {
    liveCategories,
    liveStreams: liveStreams(liveCategories, perCategory),
    vodCategories,
    vodStreams: vod,
    vodInfo: Object.fromEntries(vod.map((movie) => [String(movie.stream_id), vodInfo(movie)])),
    seriesCategories,
    series,
    seriesInfo: Object.fromEntries(series.map((s) => [String(s.series_id), seriesInfo(s, posters)])),
  }
}

/** Only the movie half of a catalogue, for large generated ones: no series details to build. */
export function buildMovieCatalogue({ categoryCount, perCategory }) {
  const vodCategories = categories(categoryCount, 100)
  return { vodCategories, vodStreams: vodStreams(vodCategories, perCategory, POSTER_HOST), vodInfo: {} }
}

/** Portal-shaped genres and channels. */
export function buildPortal({ channelCount = 6 } = {}) {
  const genres = [
    { id: '*', title: 'All', alias: 'All' },
    { id: '1', title: 'english', alias: 'english', censored: '0' },
    { id: '6', title: 'sports', alias: 'sports', censored: '0' },
  ]
  const channels = Array.from({ length: channelCount }, (_, i) => ({
    id: String(100 + i),
    name: `Portal Channel ${i + 1}`,
    number: String(i + 1),
    cmd: `ffrt http://localhost/ch/${100 + i}`,
    tv_genre_id: i % 3 === 2 ? '42' : i % 2 === 0 ? '1' : '6',
    logo: i % 2 === 0 ? `https://logos.example.com/p${i}.png` : '',
    xmltv_id: `portal${i}.example`,
    use_http_tmp_link: '1',
    tv_archive_duration: '168',
  }))
  return { genres, channels }
}
